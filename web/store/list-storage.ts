import { textLength, wholeText, type TextPieces } from './list-text';
import type { StoredKey } from './storage-keys';

/**
 * Left under a list's key while the list itself lives in IndexedDB. It is JSON but not a
 * list, so a reader that does not know it takes an empty library instead of failing.
 */
export const OVERFLOW_MARKER = '{"storedIn":"indexedDB"}';

/**
 * The engines hold 5 MiB of keys and values per origin and count at least a byte a character:
 * a longer text can never fit, and offering it costs a copy of the whole text first.
 */
export const LOCAL_STORAGE_LIMIT = 5 * 1024 * 1024;

/** The larger, asynchronous home of a list that local storage refuses. */
export interface OverflowStore {
  get(key: string): Promise<string | undefined>;
  /** Keeps the text whole, given whole or in pieces. */
  put(key: string, text: string | TextPieces): Promise<void>;
  delete(key: string): Promise<void>;
  /** Told the text it holds under the key, read and found unchanged: the next put likely shares most of it. */
  holding?(key: string, text: string | TextPieces): void;
}

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/**
 * `absent` when local storage has no value for the key: its own database was lost or replaced,
 * or the list was never written; a copy in IndexedDB is then the only one left.
 */
export type StoredList = { kind: 'text'; text: string } | { kind: 'overflow' } | { kind: 'absent' };

export interface ListStorage {
  read(key: StoredKey): StoredList;
  /** The text kept in IndexedDB, undefined when it is missing; rejects when IndexedDB fails. */
  readOverflow(key: StoredKey): Promise<string | undefined>;
  /**
   * Resolves true once the text is stored in one place or the other, false when neither took it;
   * never rejects. The value stored before stays whole until the new one takes its place. A
   * text in pieces is joined only for local storage.
   */
  write(key: StoredKey, text: string | TextPieces): Promise<boolean>;
  /** Resolves once every write and removal begun so far, and whatever they began in turn, has finished. */
  idle(): Promise<void>;
}

/**
 * Keeps a list in local storage while it fits and in IndexedDB once local storage refuses it.
 * `onUnsaved` runs once, the first time neither takes a write.
 *
 * The engine commits local storage to disk some time after `setItem`, IndexedDB at once: a copy
 * in IndexedDB is therefore never deleted in the run whose local-storage write replaced its
 * marker, only by the next run's read, which finds that value on disk.
 */
export function createListStorage(local: () => KeyValueStorage, overflow: OverflowStore, onUnsaved: () => void): ListStorage {
  // Writes to IndexedDB finish late; only the latest write of a key may place its marker.
  const latest = new Map<string, number>();
  const underway = new Set<Promise<unknown>>();
  // What a read found, until the key is first written: writing the same text back would only
  // cost a copy of the whole list (a second of IndexedDB work at 100,000 bookmarks).
  const asRead = new Map<string, string>();
  // Keys whose text was read from IndexedDB.
  const readFromOverflow = new Set<string>();
  let writes = 0;
  let warned = false;
  const warnOnce = () => {
    if (warned) return;
    warned = true;
    onUnsaved();
  };

  function track<T>(work: Promise<T>): Promise<T> {
    underway.add(work);
    void work.finally(() => underway.delete(work));
    return work;
  }

  function dropStaleCopy(key: string): void {
    // IndexedDB runs write transactions of one store in the order they were made, so a put
    // made later in the run lands after this delete.
    track(
      overflow.delete(key).catch(() => {
        // A stale copy is harmless while a value in local storage stands for the list.
      }),
    );
  }

  return {
    read(key) {
      const text = local().getItem(key);
      if (text === OVERFLOW_MARKER) return { kind: 'overflow' };
      if (text === null) return { kind: 'absent' };
      asRead.set(key, text);
      dropStaleCopy(key);
      return { kind: 'text', text };
    },

    async readOverflow(key) {
      const text = await overflow.get(key);
      if (text !== undefined) {
        asRead.set(key, text);
        readFromOverflow.add(key);
      }
      return text;
    },

    write(key, text) {
      const length = textLength(text);
      let whole: string | undefined;
      const joined = () => (whole ??= wholeText(text));
      const read = asRead.get(key);
      const unchanged = read !== undefined && read.length === length && read === joined();
      asRead.delete(key);
      const fromOverflow = readFromOverflow.delete(key);
      if (unchanged) {
        if (fromOverflow) overflow.holding?.(key, text);
        return Promise.resolve(true);
      }
      const write = ++writes;
      latest.set(key, write);
      if (key.length + length <= LOCAL_STORAGE_LIMIT) {
        try {
          local().setItem(key, joined());
          return Promise.resolve(true);
        } catch {
          // Refused (quota): the old value is still in place; keep the new one whole elsewhere.
        }
      }
      return track(
        overflow.put(key, text).then(
          () => {
            if (latest.get(key) !== write) return true;
            try {
              local().setItem(key, OVERFLOW_MARKER);
              return true;
            } catch {
              // Without its marker the copy is never read: the key still holds the older text.
              warnOnce();
              return false;
            }
          },
          () => {
            warnOnce();
            return false;
          },
        ),
      );
    },

    async idle() {
      while (underway.size > 0) await Promise.allSettled([...underway]);
    },
  };
}
