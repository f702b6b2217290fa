import { afterNextPaint } from './after-paint';
import type { ListStorage } from './list-storage';
import type { TextPieces } from './list-text';
import type { ListKey } from './storage-keys';
import { UNSAVED_SLICING_MS, inSlices } from './work-slices';

const SETTLING_TASKS = 3;

export interface PendingWrites {
  /**
   * Writes the list after the next paint, with the text `make` gives then; further calls before
   * that replace it, so a burst of changes costs one write. `steps`, where given, make that text
   * ahead in slices between which the page draws; the write waits for them.
   */
  schedule(key: ListKey, make: () => string | TextPieces, steps?: () => Iterator<void, void, void>): void;
  /** Writes `text` for the list at once, in place of any write of it still waiting. */
  writeNow(key: ListKey, text: string): void;
  /**
   * Makes every waiting write now, changes still being rendered included; resolves once they and
   * all that they began have finished. Never rejects.
   */
  flush(): Promise<void>;
  /**
   * Resolves once the changes made so far are written, at the time they are written anyway (after
   * their paint): true when storage took the latest write of each list. Never rejects.
   */
  settled(): Promise<boolean>;
}

interface WaitingWrite {
  make(): string | TextPieces;
  steps?(): Iterator<void, void, void>;
}

export function createPendingWrites(lists: ListStorage, later: (task: () => void) => () => void = afterNextPaint): PendingWrites {
  const waiting = new Map<ListKey, WaitingWrite>();
  // How the latest write of each list ended, for settled().
  const outcomes = new Map<ListKey, Promise<boolean>>();
  const whenWritten: (() => void)[] = [];
  let cancel: (() => void) | undefined;

  const settle = async () => {
    // A change made outside an input event is rendered, and its write scheduled, a task or two later.
    for (let round = 0; round < SETTLING_TASKS; round++) await new Promise((next) => setTimeout(next, 0));
  };

  function writeWaiting(): void {
    cancel?.();
    cancel = undefined;
    const due = [...waiting];
    waiting.clear();
    for (const [key, { make }] of due) {
      try {
        outcomes.set(key, lists.write(key, make()));
      } catch {
        // One list that cannot be made into text must not keep the other from storage.
        outcomes.set(key, Promise.resolve(false));
      }
    }
    for (const done of whenWritten.splice(0)) done();
  }

  // Each text made ahead is that of the version waiting when its steps begin; one replaced
  // meanwhile is made in its turn. A flush writes at once what waits, made or not.
  async function writeWhenMade(): Promise<void> {
    const round = cancel;
    const made = new Set<WaitingWrite>();
    for (;;) {
      const next = [...waiting.values()].find((write) => write.steps !== undefined && !made.has(write));
      if (next === undefined) break;
      made.add(next);
      await inSlices(next.steps!(), () => cancel === round, UNSAVED_SLICING_MS);
      if (cancel !== round) return;
    }
    writeWaiting();
  }

  return {
    schedule(key, make, steps) {
      waiting.set(key, { make, steps });
      cancel ??= later(() => void writeWhenMade());
    },
    writeNow(key, text) {
      waiting.delete(key);
      outcomes.set(key, lists.write(key, text));
    },
    async flush() {
      try {
        await settle();
        writeWaiting();
        await lists.idle();
      } catch {
        // Whoever waits for the flush only needs to know it is over.
      }
    },
    async settled() {
      await settle();
      if (waiting.size > 0) await new Promise<void>((done) => whenWritten.push(done));
      const results = await Promise.all(outcomes.values());
      await lists.idle();
      return results.every(Boolean);
    },
  };
}
