import type { PieceRef } from './held-pieces';
import type { OverflowStore } from './list-storage';
import { wholeText } from './list-text';
import type { OverflowWrite } from './overflow-db-messages';
import { applyEdit, partText, type StoredParts } from './stored-parts';

/** The database every library starts in. */
export const FIRST_DATABASE = 'quillon';
const LISTS = 'lists';

/** The records the database is known to hold under one key: its parts in order, and the edits on them. */
export interface StoredRecords {
  readonly database: string;
  readonly parts: readonly number[];
  readonly edits: readonly number[];
}

/** How a list read from its parts was stored: its records, and the lengths of its parts. */
export interface StoredLayout extends StoredRecords {
  readonly lengths: readonly number[];
}

/**
 * The store beside the plain text store: a list written as the parts it is kept in, and how a
 * list read from parts was stored.
 */
export interface OverflowDb extends OverflowStore {
  /**
   * Writes `parts` as the list under `key`, in one transaction: only the parts that `before`
   * does not hold, and every other part of the list removed. Without `before`, or where it names
   * another database, every part is written. Aborted once `signal` is, where it is not yet done.
   */
  putParts(key: string, parts: StoredParts, before: StoredRecords | undefined, signal?: AbortSignal): Promise<void>;
  /**
   * Stores the text that `refs` make of the one `before` holds as record `number`, an edit of
   * it, in one transaction with the list of the records.
   */
  putEdit(key: string, refs: readonly PieceRef[], before: StoredRecords, number: number): Promise<void>;
  /** The layout of the list last read under `key` from its parts, if it was. */
  layout(key: string): StoredLayout | undefined;
}

// Under its key a list is its whole text (the page's own writes, and every earlier version of the
// program), or its parts' numbers and those of the edits made on them since; each is the record
// [key, number]. Parts hold the text exactly, cut anywhere; an edit holds the references that
// make the next text of the one before it.
type PartList = { parts: number[]; edits?: number[] };
const numbersIn = (value: unknown): value is number[] => Array.isArray(value) && value.every((n) => Number.isSafeInteger(n));
const isPartList = (value: unknown): value is PartList =>
  typeof value === 'object' && value !== null && numbersIn((value as PartList).parts) && ((value as PartList).edits === undefined || numbersIn((value as PartList).edits));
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
  async function change(apply: (lists: IDBObjectStore) => void, signal?: AbortSignal): Promise<void> {
    const db = await open();
    signal?.throwIfAborted();
    const transaction = db.transaction(LISTS, 'readwrite', { durability: 'strict' });
    const abort = () => {
      try {
        transaction.abort();
      } catch {
        // Already over: it stands as it ended.
      }
    };
    signal?.addEventListener('abort', abort, { once: true });
    apply(transaction.objectStore(LISTS));
    try {
      await done(transaction);
    } finally {
      signal?.removeEventListener('abort', abort);
    }
  }

  async function get(key: string): Promise<string | undefined> {
    const name = database();
    const lists = (await open()).transaction(LISTS, 'readonly').objectStore(LISTS);
    const value: unknown = await settle(lists.get(key));
    layouts.delete(key);
    if (typeof value === 'string') return value;
    if (!isPartList(value)) return undefined;
    const edits = value.edits ?? [];
    const [texts, made] = await Promise.all([Promise.all(value.parts.map((n) => settle(lists.get(partKey(key, n))))), Promise.all(edits.map((n) => settle(lists.get(partKey(key, n)))))]);
    if (!texts.every((text): text is string => typeof text === 'string') || made.some((refs) => refs === undefined)) throw new Error('a part of the list is missing from IndexedDB');
    layouts.set(key, { database: name, parts: value.parts, edits, lengths: texts.map((text) => text.length) });
    let text = texts.join('');
    for (const refs of made) text = applyEdit(refs, text);
    return text;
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
    putParts: (key, parts, before, signal) => {
      const known = before !== undefined && before.database === database() ? before : undefined;
      const held = new Set(known?.parts);
      return change((lists) => {
        if (known === undefined) lists.delete(allParts(key));
        const next = new Set(parts.numbers);
        for (let i = 0; i < parts.pieces.length; i++) if (!held.has(parts.numbers[i])) lists.put(partText(parts.pieces[i]), partKey(key, parts.numbers[i]));
        lists.put({ parts: [...parts.numbers] } satisfies PartList, key);
        for (const n of held) if (!next.has(n)) lists.delete(partKey(key, n));
        for (const n of known?.edits ?? []) lists.delete(partKey(key, n));
      }, signal);
    },
    putEdit: (key, refs, before, number) => {
      if (before.database !== database()) return Promise.reject(new Error('the edit is of a list in another database'));
      return change((lists) => {
        lists.put(refs, partKey(key, number));
        lists.put({ parts: [...before.parts], edits: [...before.edits, number] } satisfies PartList, key);
      });
    },
    layout: (key) => layouts.get(key),
  };
}

export function writeOverflow(store: OverflowStore, write: OverflowWrite): Promise<void> {
  return write.op === 'put' ? store.put(write.key, write.text) : store.delete(write.key);
}
