import { afterNextPaint } from '../scheduling/after-paint';
import type { LibraryWrite, ListStorage } from './list-storage';
import { BOOKMARKS_KEY, FOLDERS_KEY, type ListKey } from './storage-keys';
import { UNSAVED_SLICING_MS, inUnsavedSlices } from '../scheduling/work-slices';

/**
 * Changes are numbered as they are called, before they are drawn; the write of a list names the
 * change whose version of it it holds, and a wait for the changes called so far ends only once
 * every list holds them, however late they are drawn.
 */
export interface PendingWrites {
  /** Counts a change as it is called; answers its number. */
  changed(): number;
  /** The number of the latest change called. */
  latestChange(): number;
  /** Whether every list's write of the changes up to `change` is scheduled or made. */
  isDrawn(change: number): boolean;
  /** Every list's write of the changes up to `change` is scheduled or made (lists they left alone need none). */
  drawn(change: number): void;
  /**
   * Writes the list after the next paint, with what `make` gives then, in one write with every
   * other list waiting, so that both are stored from one state; further calls before that replace
   * it, so a burst of changes costs one write. `steps`, where given, make that text ahead in
   * slices between which the page draws; the write waits for them. `holds` is the change the text
   * is of: a version older than one the list already has is dropped.
   */
  schedule(key: ListKey, make: () => LibraryWrite, steps?: () => Iterator<void, void, void>, holds?: number): void;
  /** Writes both lists at once, in place of any write of them still waiting. */
  writeNow(lists: Required<LibraryWrite>, holds?: number): void;
  /** Makes every waiting write now; resolves once they and all that they began have finished. Never rejects. */
  flush(): Promise<void>;
  /**
   * Resolves once the changes called so far are drawn and written, at the time they are written
   * anyway (after their paint): true when storage took the latest write of each list. Never rejects.
   */
  settled(): Promise<boolean>;
}

interface WaitingWrite {
  make(): LibraryWrite;
  steps?(): Iterator<void, void, void>;
}

export function createPendingWrites(lists: ListStorage, later: (task: () => void) => () => void = afterNextPaint): PendingWrites {
  const waiting = new Map<ListKey, WaitingWrite>();
  // How the latest write of each list ended, for settled().
  const outcomes = new Map<ListKey, Promise<boolean>>();
  const whenWritten: (() => void)[] = [];
  // The change each list's latest write, waiting or made, holds.
  const holding = new Map<ListKey, number>();
  const whenDrawn: { change: number; done(): void }[] = [];
  let called = 0;
  let drawnThrough = 0;
  let cancel: (() => void) | undefined;

  // A list already holding a later change keeps it: a late draw of an older one is not written over it.
  function takes(key: ListKey, holds: number): boolean {
    if (holds < (holding.get(key) ?? 0)) return false;
    holding.set(key, holds);
    return true;
  }

  function writeWaiting(): void {
    cancel?.();
    cancel = undefined;
    const due = [...waiting];
    waiting.clear();
    if (due.length > 0) {
      const write: LibraryWrite = {};
      const failed: ListKey[] = [];
      for (const [key, { make }] of due) {
        try {
          Object.assign(write, make());
        } catch {
          // One list that cannot be made into text must not keep the other from storage.
          failed.push(key);
        }
      }
      const outcome = lists.write(write);
      for (const [key] of due) outcomes.set(key, failed.includes(key) ? Promise.resolve(false) : outcome);
    }
    for (const done of whenWritten.splice(0)) done();
  }

  // Each text made ahead is that of the version waiting when its steps begin; one replaced
  // meanwhile is made in its turn, within the time left to the first: the change that began the
  // round stays unwritten until the round ends. A flush writes at once what waits, made or not.
  async function writeWhenMade(): Promise<void> {
    const round = cancel;
    const began = performance.now();
    const made = new Set<WaitingWrite>();
    for (;;) {
      const next = [...waiting.values()].find((write) => write.steps !== undefined && !made.has(write));
      if (next === undefined) break;
      made.add(next);
      await inUnsavedSlices(next.steps!(), () => cancel === round, began + UNSAVED_SLICING_MS - performance.now());
      if (cancel !== round) return;
    }
    writeWaiting();
  }

  return {
    changed: () => ++called,
    latestChange: () => called,
    isDrawn: (change) => change <= drawnThrough,
    drawn(change) {
      if (change <= drawnThrough) return;
      drawnThrough = change;
      for (const waiter of whenDrawn.filter((w) => w.change <= change)) {
        whenDrawn.splice(whenDrawn.indexOf(waiter), 1);
        waiter.done();
      }
    },
    schedule(key, make, steps, holds = drawnThrough) {
      if (!takes(key, holds)) return;
      waiting.set(key, { make, steps });
      cancel ??= later(() => void writeWhenMade());
    },
    writeNow(both, holds = called) {
      if (!takes(BOOKMARKS_KEY, holds) || !takes(FOLDERS_KEY, holds)) return;
      waiting.clear();
      const outcome = lists.write(both);
      outcomes.set(BOOKMARKS_KEY, outcome);
      outcomes.set(FOLDERS_KEY, outcome);
    },
    async flush() {
      try {
        writeWaiting();
        await lists.idle();
      } catch {
        // Whoever waits for the flush only needs to know it is over.
      }
    },
    async settled() {
      const change = called;
      if (change > drawnThrough) await new Promise<void>((done) => whenDrawn.push({ change, done }));
      // Every write of those changes is scheduled by now; one still waiting holds them or a later version.
      if (waiting.size > 0) await new Promise<void>((done) => whenWritten.push(done));
      // The writes of those changes, not what storage does after them.
      const results = await Promise.all(outcomes.values());
      return results.every(Boolean);
    },
  };
}
