import { describe, expect, it, vi } from 'vitest';
import { OVERFLOW_MARKER, createListStorage, type KeyValueStorage, type OverflowStore } from './list-storage';
import { readStoredLibrary } from './stored-library';

/** Local storage with a quota counted in characters over all keys and values. */
function quotaStorage(quota: number): KeyValueStorage & { items: Map<string, string> } {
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
function heldOverflow(refuse = false) {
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
    put: (key, text) => later(() => data.set(key, text)),
    delete: (key) => later(() => data.delete(key)),
  };
  async function settle() {
    while (pending.length > 0) pending.shift()!();
    await new Promise((done) => setTimeout(done, 0));
  }
  return { store, data, pending, settle };
}

const BIG = 'x'.repeat(200);
const list = (n: number) => JSON.stringify(Array.from({ length: n }, (_, i) => `${BIG}${i}`));

function setUp(quota = 1000, refuse = false) {
  const local = quotaStorage(quota);
  const overflow = heldOverflow(refuse);
  const onUnsaved = vi.fn();
  const lists = createListStorage(() => local, overflow.store, onUnsaved);
  return { local, overflow, onUnsaved, lists };
}

describe('list storage', () => {
  it('keeps a list that fits in local storage exactly as given, without touching IndexedDB', () => {
    const { local, overflow, lists } = setUp();
    lists.write('quillon-folders', '["A"]');
    expect(local.items.get('quillon-folders')).toBe('["A"]');
    expect(overflow.pending).toHaveLength(0);
  });

  it('keeps a refused list whole in IndexedDB and then leaves the marker in place of the stale value', async () => {
    const { local, overflow, lists, onUnsaved } = setUp();
    lists.write('quillon-bookmarks', list(1));
    lists.write('quillon-bookmarks', list(10));
    // Until IndexedDB has it, the older value is what survives a crash.
    expect(local.items.get('quillon-bookmarks')).toBe(list(1));
    await overflow.settle();
    expect(overflow.data.get('quillon-bookmarks')).toBe(list(10));
    expect(local.items.get('quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    expect(onUnsaved).not.toHaveBeenCalled();
  });

  it('brings the list back to local storage when it fits again and drops the IndexedDB copy', async () => {
    const { local, overflow, lists } = setUp();
    lists.write('quillon-bookmarks', list(10));
    // The small write comes before the big one has reached IndexedDB: its late marker must not win.
    lists.write('quillon-bookmarks', list(1));
    await overflow.settle();
    expect(local.items.get('quillon-bookmarks')).toBe(list(1));
    expect(overflow.data.has('quillon-bookmarks')).toBe(false);
  });

  it('warns once when IndexedDB refuses too, and keeps the old stored value', async () => {
    const { local, overflow, lists, onUnsaved } = setUp(1000, true);
    lists.write('quillon-bookmarks', list(1));
    lists.write('quillon-bookmarks', list(10));
    lists.write('quillon-folders', list(10));
    await overflow.settle();
    expect(onUnsaved).toHaveBeenCalledTimes(1);
    expect(local.items.get('quillon-bookmarks')).toBe(list(1));
  });

  it('removes a list from both places', async () => {
    const { local, overflow, lists } = setUp();
    lists.write('quillon-bookmarks', list(10));
    await overflow.settle();
    lists.remove('quillon-bookmarks');
    await overflow.settle();
    expect(local.items.has('quillon-bookmarks')).toBe(false);
    expect(overflow.data.size).toBe(0);
  });
});

describe('reading a stored library that overflowed', () => {
  const library = JSON.stringify([{ id: 'a', title: 'A', url: 'https://a.example', folder: 'F', tags: [], addedAt: '', favicon: '' }]);

  it('reads a marked list from IndexedDB before the library is applied', async () => {
    const { local, overflow, lists } = setUp();
    overflow.data.set('quillon-bookmarks', library);
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const loaded = await readStoredLibrary(lists, () => local, vi.fn());
    expect(loaded?.bookmarks.map((b) => b.id)).toEqual(['a']);
    expect(loaded?.folders).toEqual(['F']);
    // The next write that fits drops the copy.
    lists.write('quillon-bookmarks', '[]');
    await overflow.settle();
    expect(overflow.data.size).toBe(0);
  });

  it('does not load at all when IndexedDB fails, so nothing stored is overwritten', async () => {
    const { local, lists } = setUp();
    local.setItem('quillon-folders', OVERFLOW_MARKER);
    vi.spyOn(lists, 'readOverflow').mockRejectedValue(new Error('broken'));
    const logError = vi.fn();
    expect(await readStoredLibrary(lists, () => local, logError)).toBeNull();
    expect(logError).toHaveBeenCalledWith('Error loading from IndexedDB:', expect.any(Error));
  });

  it('starts the list empty, with a message, when its IndexedDB copy is gone', async () => {
    const { local, lists } = setUp();
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const logError = vi.fn();
    const loaded = await readStoredLibrary(lists, () => local, logError);
    expect(loaded?.bookmarks).toEqual([]);
    expect(logError).toHaveBeenCalledOnce();
  });
});
