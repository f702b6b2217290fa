import type { Page } from 'playwright-core';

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

/** The text the store keeps for `key` in the origin's IndexedDB, if any. */
export function overflowItem(page: Page, key: string): Promise<string | undefined> {
  return page.evaluate(
    (k) =>
      new Promise<string | undefined>((resolve, reject) => {
        const open = indexedDB.open('quillon');
        // Never create the database here: the app must make it with its own schema.
        open.onupgradeneeded = () => open.transaction?.abort();
        open.onerror = () => (open.error?.name === 'AbortError' ? resolve(undefined) : reject(open.error));
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('lists')) return resolve(undefined);
          const get = db.transaction('lists').objectStore('lists').get(k);
          get.onsuccess = () => resolve(get.result as string | undefined);
          get.onerror = () => reject(get.error);
        };
      }),
    key,
  );
}
