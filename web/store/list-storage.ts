import type { ListKey } from './storage-keys';

/**
 * Left under a list's key while the list itself lives in IndexedDB. It is JSON but not a
 * list, so a reader that does not know it takes an empty library instead of failing.
 */
export const OVERFLOW_MARKER = '{"storedIn":"indexedDB"}';

/** The larger, asynchronous home of a list that local storage refuses. */
export interface OverflowStore {
  get(key: string): Promise<string | undefined>;
  put(key: string, text: string): Promise<void>;
  delete(key: string): Promise<void>;
}

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export type StoredList = { kind: 'text'; text: string | null } | { kind: 'overflow' };

export interface ListStorage {
  read(key: ListKey): StoredList;
  /** The text kept in IndexedDB, undefined when it is missing; rejects when IndexedDB fails. */
  readOverflow(key: ListKey): Promise<string | undefined>;
  write(key: ListKey, text: string): void;
  remove(key: ListKey): void;
}

/**
 * Keeps a list in local storage while it fits and in IndexedDB once local storage refuses it.
 * `onUnsaved` runs once, the first time neither takes a write.
 */
export function createListStorage(local: () => KeyValueStorage, overflow: OverflowStore, onUnsaved: () => void): ListStorage {
  const overflowing = new Set<string>();
  // Writes to IndexedDB finish late; only the latest write of a key may place its marker.
  const latest = new Map<string, number>();
  let writes = 0;
  let warned = false;
  const warnOnce = () => {
    if (warned) return;
    warned = true;
    onUnsaved();
  };

  function dropOverflowCopy(key: string): void {
    if (!overflowing.delete(key)) return;
    // IndexedDB runs write transactions of one store in the order they were made, so this
    // delete lands after any put still pending for the key.
    overflow.delete(key).catch(() => {
      // A stale copy is harmless: no marker points at it any more.
    });
  }

  return {
    read(key) {
      const text = local().getItem(key);
      if (text === OVERFLOW_MARKER) {
        overflowing.add(key);
        return { kind: 'overflow' };
      }
      return { kind: 'text', text };
    },

    readOverflow: (key) => overflow.get(key),

    write(key, text) {
      const write = ++writes;
      latest.set(key, write);
      try {
        local().setItem(key, text);
        dropOverflowCopy(key);
        return;
      } catch {
        // Refused (quota): the old value is still in place; keep the new one whole elsewhere.
      }
      overflowing.add(key);
      overflow
        .put(key, text)
        .then(() => {
          if (latest.get(key) === write) local().setItem(key, OVERFLOW_MARKER);
        })
        .catch(warnOnce);
    },

    remove(key) {
      latest.set(key, ++writes);
      try {
        local().removeItem(key);
      } catch {
        // Nothing can be removed from unreachable storage.
      }
      dropOverflowCopy(key);
    },
  };
}
