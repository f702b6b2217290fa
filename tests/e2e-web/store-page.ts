import type { Page } from 'playwright-core';
import type {} from '../../web/store/host/native-bridge';
import { FIRST_DATABASE, recordName } from '../../web/store/persistence/overflow-db';
import { BOOKMARKS_KEY, FOLDERS_KEY } from '../../web/store/persistence/storage-keys';

/**
 * Runs `fn` in the page with the live store value that BookmarkProvider offers, found in
 * React's committed tree, so a test drives the real store without any hook in the app.
 */
export function withStore<A, R>(page: Page, fn: (store: any, arg: A) => R | Promise<R>, arg: A): Promise<R> {
  return page.evaluate(
    ([source, argument]) => {
      const container = document.getElementById('root') as unknown as Record<string, { stateNode: { current: unknown } }>;
      const key = Object.keys(container).find((k) => k.startsWith('__reactContainer$'));
      if (key === undefined) throw new Error('React has not mounted #root');
      type Fiber = { child: Fiber | null; sibling: Fiber | null; memoizedProps: { value?: { addBookmarks?: unknown } } | null };
      const pending: Fiber[] = [container[key].stateNode.current as Fiber];
      let store: unknown;
      while (pending.length > 0 && store === undefined) {
        const fiber = pending.pop()!;
        const value = fiber.memoizedProps?.value;
        if (value !== undefined && typeof value?.addBookmarks === 'function') store = value;
        if (fiber.sibling) pending.push(fiber.sibling);
        if (fiber.child) pending.push(fiber.child);
      }
      if (store === undefined) throw new Error('no BookmarkProvider in the page');
      return (0, eval)(`(${source})`)(store, argument);
    },
    [fn.toString(), arg] as const,
  ) as Promise<R>;
}

export function localItem(page: Page, key: string): Promise<string | null> {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

/**
 * The text the store keeps for `key` in the origin's IndexedDB, if any. It leaves the page as a
 * JSON literal, which carries a lone surrogate as it is.
 */
export async function overflowItem(page: Page, key: string): Promise<string | undefined> {
  const literal = await page.evaluate(
    (k) =>
      new Promise<string | undefined>((resolve, reject) => {
        const open = indexedDB.open('quillon');
        // Never create the database here: the app must make it with its own schema.
        open.onupgradeneeded = () => open.transaction?.abort();
        open.onerror = () => (open.error?.name === 'AbortError' ? resolve(undefined) : reject(open.error));
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('lists')) return resolve(undefined);
          // The whole text, or the numbers of the records [key, number] that hold it in parts and
          // of the edits made on them since, of their text or of their records.
          const lists = db.transaction('lists').objectStore('lists');
          const read = (at: IDBValidKey) =>
            new Promise<unknown>((done, failed) => {
              const get = lists.get(at);
              get.onsuccess = () => done(get.result);
              get.onerror = () => failed(get.error);
            });
          // An edit record: new texts, and stretches of the text before as start and length.
          const applied = (refs: (string | number)[], before: string) => {
            const out: string[] = [];
            for (let i = 0; i < refs.length; i++) {
              const ref = refs[i];
              out.push(typeof ref === 'string' ? ref : before.slice(ref, ref + (refs[++i] as number)));
            }
            return out.join('');
          };
          // A record edit: runs of the records before as [from, count] pairs, -1 for the next of
          // the new records, whose list's text it holds.
          const rebuilt = ({ runs, records }: { runs: number[]; records: string }, before: unknown[]) => {
            const fresh = JSON.parse(records) as unknown[];
            const out: unknown[] = [];
            for (let i = 0; i < runs.length; i += 2) out.push(...(runs[i] === -1 ? fresh.splice(0, runs[i + 1]) : before.slice(runs[i], runs[i] + runs[i + 1])));
            return out;
          };
          // The folder list written with the bookmarks' parts is the record their list names.
          const paired = k === 'quillon-folders' ? read('quillon-bookmarks').then((list) => (list as { folders?: number } | undefined)?.folders) : Promise.resolve(undefined);
          paired
            .then((n) => read(n === undefined ? k : [k, n]))
            .then(async (value) => {
              const list = value as { parts?: number[]; edits?: number[]; recordEdits?: number[] } | undefined;
              if (list?.parts === undefined) return value as string | undefined;
              let text = (await Promise.all(list.parts.map((n) => read([k, n])))).join('');
              for (const n of list.edits ?? []) text = applied((await read([k, n])) as (string | number)[], text);
              if (list.recordEdits === undefined) return text;
              let records = JSON.parse(text) as unknown[];
              for (const n of list.recordEdits) records = rebuilt((await read([k, n])) as { runs: number[]; records: string }, records);
              return JSON.stringify(records);
            })
            .then((text) => resolve(text === undefined ? undefined : JSON.stringify(text)), reject);
        };
      }),
    key,
  );
  return literal === undefined ? undefined : (JSON.parse(literal) as string);
}

/** What to leave in the origin's storage before the app first runs. */
export interface StoredSeed {
  local?: Record<string, string>;
  /** Texts for the store's IndexedDB lists, by key; they reach the page as JSON literals, exactly. */
  overflow?: Record<string, string>;
  /**
   * Lists kept in IndexedDB in parts, by key: the part numbers under the key and those of the
   * edits made on them since, each part's text or edit's references under [key, number].
   */
  overflowParts?: Record<string, { numbers: number[]; edits?: number[]; parts: Record<number, string | (string | number)[]> }>;
}

/**
 * Seeds the origin from a blank document of its own that runs no application, so nothing is
 * written back before the app starts.
 */
export async function seedOrigin(page: Page, baseUrl: string, seed: StoredSeed): Promise<void> {
  await page.route(`${baseUrl}/seed`, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>seed</title>' }));
  await page.goto(`${baseUrl}/seed`);
  const records: [string | [string, number], string][] = Object.entries(seed.overflow ?? {}).map(([key, text]) => [key, JSON.stringify(text)]);
  for (const [key, { numbers, edits, parts }] of Object.entries(seed.overflowParts ?? {})) {
    records.push([key, JSON.stringify(edits === undefined ? { parts: numbers } : { parts: numbers, edits })]);
    for (const [n, text] of Object.entries(parts)) records.push([[key, Number(n)], JSON.stringify(text)]);
  }
  await page.evaluate(async ({ local, overflow }) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(local)) localStorage.setItem(key, value);
    if (overflow.length === 0) return;
    const db = await new Promise<IDBDatabase>((ok, fail) => {
      const request = indexedDB.open('quillon', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('lists');
      request.onsuccess = () => ok(request.result);
      request.onerror = () => fail(request.error);
    });
    await new Promise((ok, fail) => {
      const tx = db.transaction('lists', 'readwrite');
      for (const [key, literal] of overflow) tx.objectStore('lists').put(JSON.parse(literal), key);
      tx.oncomplete = ok;
      tx.onerror = () => fail(tx.error);
    });
    db.close();
  }, { local: seed.local ?? {}, overflow: records });
}

/**
 * From the next document on, IndexedDB opens answer only once `releaseIndexedDb` is called:
 * a slow read of a large stored library, held for as long as a test needs.
 */
export async function holdIndexedDb(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const gate = new Promise<void>((release) => Object.assign(window, { __releaseIndexedDb: release }));
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (this: IDBFactory, ...args: [string, number?]) {
      const real = open.apply(this, args);
      const held: Record<string, unknown> = { result: undefined, error: null, transaction: null };
      const call = (name: string, event: Event) => (held[name] as ((e: Event) => void) | null | undefined)?.call(held, event);
      real.onupgradeneeded = (event) => {
        Object.assign(held, { result: real.result, transaction: real.transaction });
        call('onupgradeneeded', event);
      };
      real.onsuccess = (event) => void gate.then(() => ((held.result = real.result), call('onsuccess', event)));
      real.onerror = (event) => void gate.then(() => ((held.error = real.error), call('onerror', event)));
      return held as unknown as IDBOpenDBRequest;
    };
  });
}

export function releaseIndexedDb(page: Page): Promise<void> {
  return page.evaluate(() => (window as unknown as { __releaseIndexedDb(): void }).__releaseIndexedDb());
}

/**
 * From the next document on, every IndexedDB open fails, as a damaged database does; only those
 * of the database `only` names, when given.
 */
export async function breakIndexedDb(page: Page, only?: string): Promise<void> {
  await page.addInitScript((name) => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (this: IDBFactory, ...args: [string, number?]) {
      if (name !== null && args[0] !== name) return open.apply(this, args);
      const request: Record<string, unknown> = { error: new DOMException('the database is damaged', 'UnknownError') };
      setTimeout(() => (request.onerror as ((e: Event) => void) | undefined)?.call(request, new Event('error')), 0);
      return request as unknown as IDBOpenDBRequest;
    };
  }, only ?? null);
}

/** Makes the page's waiting writes, as the host does before it closes the window. */
export function flushStore(page: Page): Promise<void> {
  return page.evaluate(() => window.__QUILLON_FLUSH__!());
}

/** The numbers of the edits the list under `key` is read through, where IndexedDB keeps it in parts. */
export function overflowEdits(page: Page, key: string): Promise<number[] | undefined> {
  return page.evaluate(
    (k) =>
      new Promise<number[] | undefined>((resolve, reject) => {
        const open = indexedDB.open('quillon');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const get = open.result.transaction('lists').objectStore('lists').get(k);
          get.onsuccess = () => {
            open.result.close();
            const list = get.result as { parts?: number[]; edits?: number[] } | undefined;
            resolve(list?.parts === undefined ? undefined : (list.edits ?? []));
          };
          get.onerror = () => reject(get.error);
        };
      }),
    key,
  );
}

/**
 * The value stored under the bookmarks' key in the origin's IndexedDB, as it is, and the names
 * (`recordName`) of every part record held under either list's key.
 */
export async function overflowRecords(page: Page): Promise<{ list: unknown; records: string[] }> {
  const { list, keys } = await page.evaluate(
    ({ database, listKeys }) =>
      new Promise<{ list: unknown; keys: [string, number][] }>((resolve, reject) => {
        const open = indexedDB.open(database);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const lists = open.result.transaction('lists').objectStore('lists');
          const value = lists.get(listKeys[0]);
          const all = listKeys.map((key) => lists.getAllKeys(IDBKeyRange.bound([key, -Infinity], [key, Infinity])));
          all[1].onsuccess = () => {
            open.result.close();
            resolve({ list: value.result, keys: all.flatMap((got) => got.result as [string, number][]) });
          };
          all[1].onerror = () => reject(all[1].error);
        };
      }),
    { database: FIRST_DATABASE, listKeys: [BOOKMARKS_KEY, FOLDERS_KEY] },
  );
  return { list, records: keys.map(([key, n]) => recordName(key, n)) };
}

/** What `interceptWrites` did so far in the current document. */
export interface WriteFaults {
  /** The armed commit completed, and the page was told it failed. */
  reportedFailed: boolean;
  /** Write transactions that really completed after that. */
  writesAfterFailure: number;
  /** Write transactions that completed while writes are held, of which the page has not been told yet. */
  held: number;
}

/**
 * From the next document on, the page hears of its IndexedDB writes as a test arranges. The
 * first transaction that stores the bookmarks' list after `armListCommit` completes for real,
 * and then is either reported to the page as failed, as an engine out of disk may answer a write
 * it kept, or is the last write heard of before writes are held. While held (from the
 * document's start, with `heldFromStart`), a write completes unheard until `releaseWrites`.
 */
export async function interceptWrites(page: Page, { heldFromStart = false } = {}): Promise<void> {
  await page.addInitScript(
    ({ listKey, holdAll }) => {
      type Handler = ((this: IDBTransaction, event: Event) => unknown) | null;
      const faults = { reportedFailed: false, writesAfterFailure: 0, held: 0 };
      let holding = holdAll;
      const unheard: (() => void)[] = [];
      let armed: 'fail' | 'hold' | undefined;
      const commits = new WeakMap<IDBTransaction, 'fail' | 'hold'>();
      const release = (all: boolean) => {
        if (all) holding = false;
        for (const tell of unheard.splice(0, all ? unheard.length : 1)) tell();
        faults.held = unheard.length;
      };
      Object.assign(window, { __writes: { faults, arm: (how: 'fail' | 'hold') => (armed = how), release } });

      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
        if (armed !== undefined && key === listKey) {
          commits.set(this.transaction, armed);
          armed = undefined;
        }
        return put.call(this, value, key);
      };

      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (this: IDBDatabase, ...args: Parameters<IDBDatabase['transaction']>) {
        const made = transaction.apply(this, args);
        if (made.mode === 'readwrite') made.addEventListener('complete', () => faults.reportedFailed && faults.writesAfterFailure++);
        return made;
      };

      // The page sets its handlers before the put that marks the commit: each is chosen as the transaction completes.
      const oncomplete = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete')!;
      const handlers = new WeakMap<IDBTransaction, Handler>();
      Object.defineProperty(IDBTransaction.prototype, 'oncomplete', {
        configurable: true,
        enumerable: true,
        get(this: IDBTransaction) {
          return handlers.get(this) ?? null;
        },
        set(this: IDBTransaction, handler: Handler) {
          handlers.set(this, handler);
          oncomplete.set!.call(
            this,
            handler &&
              function (this: IDBTransaction, event: Event) {
                const how = commits.get(this);
                if (how === 'fail') {
                  faults.reportedFailed = true;
                  return this.onerror?.call(this, new Event('error'));
                }
                if (how === 'hold') holding = true;
                else if (holding && this.mode === 'readwrite') {
                  unheard.push(() => handler.call(this, event));
                  faults.held = unheard.length;
                  return;
                }
                return handler.call(this, event);
              },
          );
        },
      });
    },
    { listKey: BOOKMARKS_KEY, holdAll: heldFromStart },
  );
}

type WritesWindow = { __writes: { faults: WriteFaults; arm(how: 'fail' | 'hold'): void; release(all: boolean): void } };

/** Picks what `interceptWrites` does to the next commit of the bookmarks' list. */
export function armListCommit(page: Page, how: 'fail' | 'hold'): Promise<void> {
  return page.evaluate((h) => (window as unknown as WritesWindow).__writes.arm(h), how);
}

export function writeFaults(page: Page): Promise<WriteFaults> {
  return page.evaluate(() => ({ ...(window as unknown as WritesWindow).__writes.faults }));
}

/** Tells the page of the oldest write held, or of all of them and of every later one as it completes. */
export function releaseWrites(page: Page, all: boolean): Promise<void> {
  return page.evaluate((a) => (window as unknown as WritesWindow).__writes.release(a), all);
}

/** Resolves once the page's writes have all ended, or one of them completed unheard. */
export function idleOrHeld(page: Page): Promise<void> {
  return page.evaluate(
    () =>
      new Promise<void>((done) => {
        void window.__QUILLON_FLUSH__!().then(done);
        const look = () => ((window as unknown as WritesWindow).__writes.faults.held > 0 ? done() : setTimeout(look, 10));
        look();
      }),
  );
}
