import { describe, expect, it, vi } from 'vitest';
import { LOCAL_STORAGE_LIMIT, OVERFLOW_MARKER, createListStorage } from './list-storage';
import type { StoredKey } from './storage-keys';
import { heldOverflow, quotaStorage } from '../../tests/web-support/storage-fixture';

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

  it('brings the list back to local storage when it fits again, the IndexedDB copy kept until the next read', async () => {
    const { local, overflow, lists } = setUp();
    lists.write('quillon-bookmarks', list(10));
    // The small write comes before the big one has reached IndexedDB: its late marker must not win.
    lists.write('quillon-bookmarks', list(1));
    await overflow.settle();
    expect(local.items.get('quillon-bookmarks')).toBe(list(1));
    expect(overflow.data.has('quillon-bookmarks')).toBe(true);
    const next = createListStorage(() => local, overflow.store, vi.fn());
    expect(next.read('quillon-bookmarks')).toEqual({ kind: 'text', text: list(1) });
    await overflow.settle();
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

  // What a new run reads if the program is killed now: the engine may not yet have committed
  // local storage to disk, while IndexedDB has every transaction that completed.
  function readableAfterKill(local: Map<string, string>, committed: Map<string, string>, data: Map<string, string>) {
    return [local, committed].map((items) => {
      const text = items.get('quillon-bookmarks');
      return text === OVERFLOW_MARKER || text === undefined ? data.get('quillon-bookmarks') : text;
    });
  }

  it.each([
    ['local storage', 'local storage', 2, 3],
    ['local storage', 'IndexedDB', 2, 10],
    ['IndexedDB', 'IndexedDB', 10, 12],
    ['IndexedDB', 'local storage', 10, 2],
  ])('replaces a list in %s by one in %s in one step: a kill at any moment leaves the old or the new', async (_from, _to, before, after) => {
    const { local, overflow, lists } = setUp();
    void lists.write('quillon-bookmarks', list(before));
    await overflow.settle();
    const committed = new Map(local.items);
    const seen = new Set<string | undefined>();
    const look = () => readableAfterKill(local.items, committed, overflow.data).forEach((text) => seen.add(text));
    // A new run's read, as the store makes it at every start, before the replacement.
    createListStorage(() => local, overflow.store, vi.fn()).read('quillon-bookmarks');
    look();
    const written = lists.write('quillon-bookmarks', list(after));
    look();
    while (overflow.pending.length > 0) {
      overflow.pending.shift()!();
      await new Promise((done) => setTimeout(done, 0));
      look();
    }
    expect(await written).toBe(true);
    expect([...seen].sort()).toEqual([list(before), list(after)].sort());
    expect(readableAfterKill(local.items, local.items, overflow.data)[0]).toBe(list(after));
  });

  it('answers each write once it is stored, and idles only once the marker is in place', async () => {
    const { local, overflow, lists } = setUp();
    expect(await lists.write('quillon-folders', '["A"]')).toBe(true);
    const written = lists.write('quillon-bookmarks', list(10));
    let idle = false;
    void lists.idle().then(() => (idle = true));
    await new Promise((done) => setTimeout(done, 0));
    expect(idle).toBe(false);
    await overflow.settle();
    expect(await written).toBe(true);
    await lists.idle();
    expect(local.items.get('quillon-bookmarks')).toBe(OVERFLOW_MARKER);
  });

  it('answers false, without rejecting, when neither place takes the text', async () => {
    const { overflow, lists } = setUp(1000, true);
    const written = lists.write('quillon-bookmarks', list(10));
    await overflow.settle();
    expect(await written).toBe(false);
  });

  it('does not offer local storage a text longer than it can ever hold', async () => {
    const local = quotaStorage(Infinity);
    const setItem = vi.spyOn(local, 'setItem');
    const overflow = heldOverflow();
    const lists = createListStorage(() => local, overflow.store, vi.fn());
    void lists.write('quillon-bookmarks', 'x'.repeat(LOCAL_STORAGE_LIMIT));
    expect(setItem).not.toHaveBeenCalled();
    await overflow.settle();
    expect(setItem.mock.calls).toEqual([['quillon-bookmarks', OVERFLOW_MARKER]]);
  });

  it('does not write back the very text it read, and writes every later change', async () => {
    const { local, overflow, lists } = setUp();
    local.setItem('quillon-folders', '["A"]');
    overflow.data.set('quillon-bookmarks', list(10));
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const setItem = vi.spyOn(local, 'setItem');
    lists.read('quillon-folders');
    lists.read('quillon-bookmarks');
    await lists.readOverflow('quillon-bookmarks');
    const afterRead = overflow.pending.length;
    expect(await lists.write('quillon-folders', '["A"]')).toBe(true);
    void lists.write('quillon-bookmarks', list(10));
    expect(setItem).not.toHaveBeenCalled();
    expect(overflow.pending).toHaveLength(afterRead);
    void lists.write('quillon-folders', '["A"]');
    expect(setItem).toHaveBeenCalledWith('quillon-folders', '["A"]');
  });

  // The overflow store keeps what it was told it holds, to send only what a later put changes.
  it.each<[string, StoredKey, string, string[]]>([
    ['the very text read from IndexedDB', 'quillon-bookmarks', list(10), [list(10)]],
    ['a changed text', 'quillon-bookmarks', list(11), []],
    ['the very text read from local storage', 'quillon-folders', '["A"]', []],
  ])('tells the overflow store it holds %s only', async (_, key, text, told) => {
    const { local, overflow, lists } = setUp();
    local.setItem('quillon-folders', '["A"]');
    overflow.data.set('quillon-bookmarks', list(10));
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const holding = vi.fn();
    overflow.store.holding = (_key, held) => holding(_key, typeof held === 'string' ? held : held.join(''));
    lists.read('quillon-folders');
    lists.read('quillon-bookmarks');
    await lists.readOverflow('quillon-bookmarks');
    void lists.write(key, text);
    expect(holding.mock.calls).toEqual(told.map((held) => [key, held]));
    // Only the first write after the read.
    void lists.write(key, text);
    expect(holding).toHaveBeenCalledTimes(told.length);
  });
});
