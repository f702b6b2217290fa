import type { OverflowStore } from './list-storage';
import { wholeText } from './list-text';
import type { OverflowWrite } from './overflow-db-messages';

/** The database every library starts in. */
export const FIRST_DATABASE = 'quillon';
const LISTS = 'lists';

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
export function createOverflowDb(factory: () => IDBFactory = () => indexedDB, database: () => string = () => FIRST_DATABASE): OverflowStore {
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
  async function change(apply: (lists: IDBObjectStore) => void): Promise<void> {
    const transaction = (await open()).transaction(LISTS, 'readwrite', { durability: 'strict' });
    apply(transaction.objectStore(LISTS));
    await done(transaction);
  }

  return {
    async get(key) {
      const value: unknown = await settle((await open()).transaction(LISTS, 'readonly').objectStore(LISTS).get(key));
      return typeof value === 'string' ? value : undefined;
    },
    put: (key, text) => {
      const whole = wholeText(text);
      return change((lists) => lists.put(whole, key));
    },
    delete: (key) => change((lists) => lists.delete(key)),
  };
}

export function writeOverflow(store: OverflowStore, write: OverflowWrite): Promise<void> {
  return write.op === 'put' ? store.put(write.key, write.text) : store.delete(write.key);
}
