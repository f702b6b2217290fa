import type { KeyValueStorage } from '../../web/store/persistence/list-storage';
import { namesIn, recordName, storedList, type OverflowDb, type PartList } from '../../web/store/persistence/overflow-db';
import { BOOKMARKS_KEY, FOLDERS_KEY } from '../../web/store/persistence/storage-keys';

/** Local storage with a quota counted in characters over all keys and values. */
export function quotaStorage(quota: number): KeyValueStorage & { items: Map<string, string> } {
  const items = new Map<string, string>();
  const used = () => [...items].reduce((n, [k, v]) => n + k.length + v.length, 0);
  return {
    items,
    getItem: (key) => items.get(key) ?? null,
    setItem(key, value) {
      const after = used() - (items.has(key) ? key.length + items.get(key)!.length : 0) + key.length + value.length;
      if (after > quota) throw new DOMException('full', 'QuotaExceededError');
      items.set(key, value);
    },
    removeItem: (key) => void items.delete(key),
  };
}

const full = () => new DOMException('full', 'QuotaExceededError');

/**
 * IndexedDB stand-in whose transactions finish, in order, when the test lets them. Records
 * `[key, n]` are kept as "key:n". Once `full`, a write of several records keeps the first half
 * and fails, as an engine that runs out of disk may: only what completed is all-or-nothing.
 */
export function heldOverflow(refuse = false) {
  const data = new Map<string, unknown>();
  const pending: (() => void)[] = [];
  const state = { full: refuse };
  const later = <T>(apply: () => T) =>
    new Promise<T>((resolve, reject) => {
      pending.push(() => {
        try {
          resolve(apply());
        } catch (error) {
          reject(error);
        }
      });
    });
  const numbers = (key: string) =>
    [...data.keys()].filter((k) => k.startsWith(`${key}:`)).map((k) => Number(k.slice(key.length + 1)));
  const readList = async (from: ReadonlyMap<string, unknown>) => ({
    list: await storedList(from.get(BOOKMARKS_KEY), async (key, n) => from.get(recordName(key, n))),
    numbers: [...numbers(BOOKMARKS_KEY), ...numbers(FOLDERS_KEY)],
  });
  const db: OverflowDb = {
    get: async (key) => {
      const value = data.get(key);
      return typeof value === 'string' ? value : undefined;
    },
    readList: () => readList(data),
    put: (key, text) =>
      later(() => {
        if (state.full) throw full();
        data.set(key, text);
      }),
    putRecords: (records) =>
      later(() => {
        const kept = state.full ? records.slice(0, Math.floor(records.length / 2)) : records;
        for (const { key, number, value } of kept) data.set(recordName(key, number), value);
        if (state.full) throw full();
      }),
    commit: (list: PartList) =>
      later(() => {
        if (![...list.parts, ...(list.recordEdits ?? [])].every((n) => data.has(recordName(BOOKMARKS_KEY, n)))) throw new Error('aborted');
        if (list.folders !== undefined && !data.has(recordName(FOLDERS_KEY, list.folders))) throw new Error('aborted');
        if (state.full) throw full();
        data.set(BOOKMARKS_KEY, list);
      }),
    sweep: (named) =>
      later(() => {
        // As the engine's: what the stored list names stays too.
        const list = data.get(BOOKMARKS_KEY);
        const keep = new Set([...named, ...(typeof list === 'object' && list !== null ? namesIn(list as PartList) : [])]);
        for (const key of [...data.keys()]) if (/:\d+$/.test(key) && !key.includes('.unreadable') && !keep.has(key)) data.delete(key);
        if (typeof list === 'object' && list !== null && (list as PartList).folders !== undefined) data.delete(FOLDERS_KEY);
      }),
    clear: () =>
      later(() => {
        for (const key of [...data.keys()]) if (key === BOOKMARKS_KEY || key === FOLDERS_KEY || /^quillon-(bookmarks|folders):\d+$/.test(key)) data.delete(key);
      }),
  };
  async function settle() {
    for (let round = 0; round < 20; round++) {
      while (pending.length > 0) pending.shift()!();
      await new Promise((done) => setTimeout(done, 0));
    }
  }
  return { db, data, pending, state, settle };
}
