import { BOOKMARKS_KEY, FOLDERS_KEY } from './storage-keys';

/** The database every library starts in. */
export const FIRST_DATABASE = 'quillon';
const LISTS = 'lists';

/**
 * What is found under the bookmarks' key: the text itself (as the page once wrote it), or the
 * numbers of the records `[key, number]` whose texts joined make it. Parts written by this
 * program hold whole records, `counts` of them each, and the folder list's text beside them,
 * with the record edits that make the list of them (`recordEdits`, in order); `edits` are the
 * text edits an earlier version kept on its parts.
 */
export type StoredList =
  | { kind: 'text'; text: string }
  | {
      kind: 'parts';
      parts: readonly number[];
      texts: readonly unknown[];
      counts?: readonly number[];
      edits: readonly unknown[];
      recordEdits: readonly unknown[];
      recordEditNumbers: readonly number[];
      folders?: number;
      foldersText?: unknown;
    }
  | { kind: 'none' };

/** The list of a library kept in parts: its bookmarks' records and, once written together, its folder text's. */
export interface PartList {
  parts: number[];
  counts?: number[];
  folders?: number;
  edits?: number[];
  recordEdits?: number[];
}

const numbersIn = (value: unknown): value is number[] => Array.isArray(value) && value.every((n) => Number.isSafeInteger(n));
const isPartList = (value: unknown): value is PartList => {
  if (typeof value !== 'object' || value === null) return false;
  const { parts, counts, folders, edits, recordEdits } = value as PartList;
  return numbersIn(parts) && (edits === undefined || numbersIn(edits)) && (recordEdits === undefined || (numbersIn(recordEdits) && counts !== undefined)) && (counts === undefined || (numbersIn(counts) && counts.length === parts.length)) && (folders === undefined || Number.isSafeInteger(folders));
};
/** The part records a stored list names, as `recordName` tells them. */
export function namesIn(list: PartList): string[] {
  const names = [...list.parts, ...(list.edits ?? []), ...(list.recordEdits ?? [])].map((n) => recordName(BOOKMARKS_KEY, n));
  if (list.folders !== undefined) names.push(recordName(FOLDERS_KEY, list.folders));
  return names;
}

/** The list a value under the bookmarks' key stands for, its records read through `get`. */
export async function storedList(value: unknown, get: (key: string, n: number) => Promise<unknown>): Promise<StoredList> {
  if (typeof value === 'string') return { kind: 'text', text: value };
  if (!isPartList(value)) return { kind: 'none' };
  const recordEditNumbers = value.recordEdits ?? [];
  const [texts, edits, recordEdits, foldersText] = await Promise.all([
    Promise.all(value.parts.map((n) => get(BOOKMARKS_KEY, n))),
    Promise.all((value.edits ?? []).map((n) => get(BOOKMARKS_KEY, n))),
    Promise.all(recordEditNumbers.map((n) => get(BOOKMARKS_KEY, n))),
    value.folders === undefined ? undefined : get(FOLDERS_KEY, value.folders),
  ]);
  return { kind: 'parts', parts: value.parts, texts, counts: value.counts, edits, recordEdits, recordEditNumbers, folders: value.folders, foldersText };
}

const recordKey = (key: string, n: number) => [key, n];
const allRecords = (key: string) => IDBKeyRange.bound([key, -Infinity], [key, Infinity]);

/** The origin's IndexedDB, keyed as local storage is; opened on first use, and again whenever `database` names another one. */
export interface OverflowDb {
  /** A text kept whole under its key, undefined when there is none. */
  get(key: string): Promise<string | undefined>;
  /** The bookmarks' list as stored, and the numbers of every part record under both keys. */
  readList(): Promise<{ list: StoredList; numbers: number[] }>;
  put(key: string, text: string): Promise<void>;
  /** Writes records under fresh numbers, naming none of them yet. */
  putRecords(records: readonly { key: string; number: number; value: unknown }[]): Promise<void>;
  /**
   * Makes `list` the stored list, once every record it names is found stored: the one step that
   * replaces what is read, a single small value.
   */
  commit(list: PartList): Promise<void>;
  /** Deletes the part records that `named` does not hold, and what once stood whole under the keys. */
  sweep(named: ReadonlySet<string>): Promise<void>;
  /** Deletes a whole library: the list and every part. */
  clear(): Promise<void>;
}

const numbersOf = (keys: IDBValidKey[]) => keys.map((k) => (k as [string, number])[1]);

function settle<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function done(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('transaction aborted'));
  });
}

/** The key a part record is told by in a set of names. */
export const recordName = (key: string, n: number) => `${key}:${n}`;

export function createOverflowDb(factory: () => IDBFactory = () => indexedDB, database: () => string = () => FIRST_DATABASE): OverflowDb {
  let opening: Promise<IDBDatabase> | undefined;
  let opened = '';

  function open(): Promise<IDBDatabase> {
    const name = database();
    if (name !== opened) {
      void opening?.then(
        (db) => db.close(),
        () => {},
      );
      opening = undefined;
      opened = name;
    }
    opening ??= new Promise<IDBDatabase>((resolve, reject) => {
      const request = factory().open(name, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(LISTS);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('IndexedDB is blocked'));
    }).catch((error: unknown) => {
      opening = undefined; // a later call tries again
      throw error;
    });
    return opening;
  }

  // Each call makes its transaction synchronously once the database is open, so calls keep their order.
  async function change(apply: (lists: IDBObjectStore, transaction: IDBTransaction) => void): Promise<void> {
    const db = await open();
    const transaction = db.transaction(LISTS, 'readwrite', { durability: 'strict' });
    apply(transaction.objectStore(LISTS), transaction);
    await done(transaction);
  }

  // Inside the transaction, by its own callbacks: a promise might let it end first.
  function withNumbers(lists: IDBObjectStore, then: (bookmarks: number[], folders: number[]) => void): void {
    const bookmarks = lists.getAllKeys(allRecords(BOOKMARKS_KEY));
    const folders = lists.getAllKeys(allRecords(FOLDERS_KEY));
    folders.onsuccess = () => then(numbersOf(bookmarks.result), numbersOf(folders.result));
  }

  async function partNumbers(lists: IDBObjectStore, key: string): Promise<number[]> {
    return numbersOf(await settle(lists.getAllKeys(allRecords(key))));
  }

  return {
    async get(key) {
      const value: unknown = await settle((await open()).transaction(LISTS, 'readonly').objectStore(LISTS).get(key));
      return typeof value === 'string' ? value : undefined;
    },

    async readList() {
      const lists = (await open()).transaction(LISTS, 'readonly').objectStore(LISTS);
      const [value, bookmarks, folders] = await Promise.all([settle(lists.get(BOOKMARKS_KEY)) as Promise<unknown>, partNumbers(lists, BOOKMARKS_KEY), partNumbers(lists, FOLDERS_KEY)]);
      const list = await storedList(value, (key, n) => settle(lists.get(recordKey(key, n))) as Promise<unknown>);
      return { list, numbers: [...bookmarks, ...folders] };
    },

    put: (key, text) => change((lists) => void lists.put(text, key)),

    putRecords: (records) =>
      change((lists) => {
        for (const { key, number, value } of records) lists.put(value, recordKey(key, number));
      }),

    commit: (list) =>
      change((lists, transaction) =>
        // An engine that ran out of disk may have answered a write it did not keep: a list that
        // names a missing record is never made the one read.
        withNumbers(lists, (bookmarks, folders) => {
          const held = new Set(bookmarks);
          if ([...list.parts, ...(list.recordEdits ?? [])].every((n) => held.has(n)) && (list.folders === undefined || folders.includes(list.folders))) lists.put(list, BOOKMARKS_KEY);
          else transaction.abort();
        }),
      ),

    sweep: (named) =>
      change((lists) => {
        // An engine that ran out of disk may report a commit failed that it kept: what the stored
        // list names stays, whatever the page believes is stored.
        const stored = lists.get(BOOKMARKS_KEY);
        stored.onsuccess = () => {
          const list: unknown = stored.result;
          const keep = new Set(named);
          if (isPartList(list)) for (const name of namesIn(list)) keep.add(name);
          withNumbers(lists, (bookmarks, folders) => {
            for (const n of bookmarks) if (!keep.has(recordName(BOOKMARKS_KEY, n))) lists.delete(recordKey(BOOKMARKS_KEY, n));
            for (const n of folders) if (!keep.has(recordName(FOLDERS_KEY, n))) lists.delete(recordKey(FOLDERS_KEY, n));
          });
          // The folder list beside the parts stands for one kept whole under its key.
          if (isPartList(list) && list.folders !== undefined) lists.delete(FOLDERS_KEY);
        };
      }),

    clear: () =>
      change((lists) => {
        for (const key of [BOOKMARKS_KEY, FOLDERS_KEY]) {
          lists.delete(key);
          lists.delete(allRecords(key));
        }
      }),
  };
}
