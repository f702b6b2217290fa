import type { OverflowStore } from './list-storage';
import { wholeText } from './list-text';
import type { OverflowWrite } from './overflow-db-messages';
import { partText, type StoredParts } from './stored-parts';

/** The database every library starts in. */
export const FIRST_DATABASE = 'quillon';
const LISTS = 'lists';

/**
 * How a list read from its parts was stored: the records, in order, and their lengths, in the
 * database named.
 */
export interface StoredLayout {
  readonly database: string;
  readonly numbers: readonly number[];
  readonly lengths: readonly number[];
}

/** The records of what the store keeps that it knows to be in the database, under one key. */
export interface StoredRecords {
  readonly database: string;
  readonly numbers: ReadonlySet<number>;
}

/**
 * The store beside the plain text store: a list written as the parts it is kept in, and how a
 * list read from parts was stored.
 */
export interface OverflowDb extends OverflowStore {
  /**
   * Writes `parts` as the list under `key`, in one transaction: only the parts that `before`
   * does not hold, and every other part of the list removed. Without `before`, or where it names
   * another database, every part is written.
   */
  putParts(key: string, parts: StoredParts, before: StoredRecords | undefined): Promise<void>;
  /** The layout of the list last read under `key` from its parts, if it was. */
  layout(key: string): StoredLayout | undefined;
}

// Under its key a list is its whole text (the page's own writes, and every earlier version of the
// program), or its parts' numbers; each part is the record [key, number]. Parts hold the text
// exactly, cut anywhere.
type PartList = { parts: number[] };
const isPartList = (value: unknown): value is PartList =>
  typeof value === 'object' && value !== null && Array.isArray((value as PartList).parts) && (value as PartList).parts.every((n) => Number.isSafeInteger(n));
const partKey = (key: string, n: number) => [key, n];
const allParts = (key: string) => IDBKeyRange.bound([key, -Infinity], [key, Infinity]);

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

/**
 * The origin's IndexedDB as a text store keyed by local-storage key; opened on first use, and
 * again whenever `database` names another one.
 */
export function createOverflowDb(factory: () => IDBFactory = () => indexedDB, database: () => string = () => FIRST_DATABASE): OverflowDb {
  let opening: Promise<IDBDatabase> | undefined;
  let opened = '';
  const layouts = new Map<string, StoredLayout>();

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
  async function change(apply: (lists: IDBObjectStore) => void): Promise<void> {
    const transaction = (await open()).transaction(LISTS, 'readwrite', { durability: 'strict' });
    apply(transaction.objectStore(LISTS));
    await done(transaction);
  }

  async function get(key: string): Promise<string | undefined> {
    const name = database();
    const lists = (await open()).transaction(LISTS, 'readonly').objectStore(LISTS);
    const value: unknown = await settle(lists.get(key));
    layouts.delete(key);
    if (typeof value === 'string') return value;
    if (!isPartList(value)) return undefined;
    const texts: unknown[] = await Promise.all(value.parts.map((n) => settle(lists.get(partKey(key, n)))));
    if (!texts.every((text): text is string => typeof text === 'string')) throw new Error('a part of the list is missing from IndexedDB');
    layouts.set(key, { database: name, numbers: value.parts, lengths: texts.map((text) => text.length) });
    return texts.join('');
  }

  return {
    get,
    put: (key, text) => {
      const whole = wholeText(text);
      return change((lists) => {
        lists.delete(allParts(key));
        lists.put(whole, key);
      });
    },
    delete: (key) =>
      change((lists) => {
        lists.delete(key);
        lists.delete(allParts(key));
      }),
    putParts: (key, parts, before) => {
      const known = before !== undefined && before.database === database() ? before.numbers : undefined;
      return change((lists) => {
        if (known === undefined) lists.delete(allParts(key));
        const next = new Set(parts.numbers);
        for (let i = 0; i < parts.pieces.length; i++) if (known === undefined || !known.has(parts.numbers[i])) lists.put(partText(parts.pieces[i]), partKey(key, parts.numbers[i]));
        lists.put({ parts: [...parts.numbers] } satisfies PartList, key);
        if (known !== undefined) for (const n of known) if (!next.has(n)) lists.delete(partKey(key, n));
      });
    },
    layout: (key) => layouts.get(key),
  };
}

export function writeOverflow(store: OverflowStore, write: OverflowWrite): Promise<void> {
  return write.op === 'put' ? store.put(write.key, write.text) : store.delete(write.key);
}
