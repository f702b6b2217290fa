import type { KeyValueStorage, OverflowStore } from '../../web/store/list-storage';
import { wholeText } from '../../web/store/list-text';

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

/** IndexedDB stand-in whose changes finish, in order, when the test lets them. */
export function heldOverflow(refuse = false) {
  const data = new Map<string, string>();
  const pending: (() => void)[] = [];
  const later = (apply: () => void) =>
    new Promise<void>((resolve, reject) => {
      pending.push(() => {
        if (refuse) return reject(new DOMException('full', 'QuotaExceededError'));
        apply();
        resolve();
      });
    });
  const store: OverflowStore = {
    get: async (key) => data.get(key),
    put: (key, text) => later(() => data.set(key, wholeText(text))),
    delete: (key) => later(() => data.delete(key)),
  };
  async function settle() {
    while (pending.length > 0) pending.shift()!();
    await new Promise((done) => setTimeout(done, 0));
  }
  return { store, data, pending, settle };
}
