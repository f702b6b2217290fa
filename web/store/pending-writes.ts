import { afterNextPaint } from './after-paint';
import type { ListStorage } from './list-storage';
import type { ListKey } from './storage-keys';

const SETTLING_TASKS = 3;

export interface PendingWrites {
  /**
   * Writes the list after the next paint, with the text `make` gives then; further calls before
   * that replace it, so a burst of changes costs one write.
   */
  schedule(key: ListKey, make: () => string): void;
  /** Writes `text` for the list at once, in place of any write of it still waiting. */
  writeNow(key: ListKey, text: string): void;
  /**
   * Makes every waiting write now, changes still being rendered included; resolves once they and
   * all that they began have finished. Never rejects.
   */
  flush(): Promise<void>;
}

export function createPendingWrites(lists: ListStorage, later: (task: () => void) => () => void = afterNextPaint): PendingWrites {
  const waiting = new Map<ListKey, () => string>();
  let cancel: (() => void) | undefined;

  function writeWaiting(): void {
    cancel?.();
    cancel = undefined;
    const due = [...waiting];
    waiting.clear();
    for (const [key, make] of due) {
      try {
        void lists.write(key, make());
      } catch {
        // One list that cannot be made into text must not keep the other from storage.
      }
    }
  }

  return {
    schedule(key, make) {
      waiting.set(key, make);
      cancel ??= later(writeWaiting);
    },
    writeNow(key, text) {
      waiting.delete(key);
      void lists.write(key, text);
    },
    async flush() {
      try {
        // A change made outside an input event is rendered, and its write scheduled, a task or two later.
        for (let round = 0; round < SETTLING_TASKS; round++) await new Promise((next) => setTimeout(next, 0));
        writeWaiting();
        await lists.idle();
      } catch {
        // Whoever waits for the flush only needs to know it is over.
      }
    },
  };
}
