import { describe, expect, it, vi } from 'vitest';
import { OVERFLOW_MARKER, createListStorage } from './list-storage';
import { FOLDERS_MISSING, FOLDERS_UNREADABLE, LIBRARY_MISSING, LIBRARY_UNREADABLE } from './messages';
import { heldOverflow, quotaStorage } from '../../tests/web-support/storage-fixture';
import { readStoredLibrary } from './stored-library';

const good = JSON.stringify([{ id: 'a', title: 'A', url: 'https://a.example', folder: 'F', tags: [], addedAt: '', favicon: '' }]);
const damaged = '[{"id":"a","title":"A","url":"https://a.exa';

function setUp(quota = 10_000, refuse = false) {
  const local = quotaStorage(quota);
  const overflow = heldOverflow(refuse);
  const lists = createListStorage(() => local, overflow.store, vi.fn());
  const logError = vi.fn();
  // Lets IndexedDB finish whatever the read waits for.
  async function read() {
    const reading = readStoredLibrary(lists, () => local, logError);
    for (let i = 0; i < 5; i++) await overflow.settle();
    return reading;
  }
  return { local, overflow, lists, logError, read };
}

describe('reading the stored library', () => {
  it('reads a marked list from IndexedDB before the library is applied', async () => {
    const { local, overflow, lists, read } = setUp();
    overflow.data.set('quillon-bookmarks', good);
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const stored = await read();
    expect(stored?.library.bookmarks.map((b) => b.id)).toEqual(['a']);
    expect(stored?.library.folders).toEqual(['F']);
    expect(stored?.notice).toBeNull();
    // The next write that fits drops the copy.
    void lists.write('quillon-bookmarks', '[]');
    await overflow.settle();
    expect(overflow.data.size).toBe(0);
  });

  it.each([
    ['bookmarks that are not JSON', { 'quillon-bookmarks': damaged }, 'quillon-bookmarks.unreadable', LIBRARY_UNREADABLE],
    ['folders that are not JSON', { 'quillon-bookmarks': good, 'quillon-folders': '["A",' }, 'quillon-folders.unreadable', FOLDERS_UNREADABLE],
  ])('keeps the text of %s under a key of its own before answering', async (_name, items, copyKey, notice) => {
    const { local, read } = setUp();
    for (const [key, value] of Object.entries(items)) local.setItem(key, value);
    const stored = await read();
    expect(stored?.notice).toBe(notice);
    expect(local.items.get(copyKey)).toBe(Object.values(items).at(-1));
  });

  it('keeps a damaged IndexedDB copy in IndexedDB when local storage has no room for it', async () => {
    const big = damaged + 'x'.repeat(20_000);
    const { local, overflow, read } = setUp();
    overflow.data.set('quillon-bookmarks', big);
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const stored = await read();
    expect(stored?.library.bookmarks).toEqual([]);
    expect(stored?.notice).toBe(LIBRARY_UNREADABLE);
    expect(overflow.data.get('quillon-bookmarks.unreadable')).toBe(big);
    expect(local.items.get('quillon-bookmarks.unreadable')).toBe(OVERFLOW_MARKER);
  });

  it('answers only once the kept copy is stored', async () => {
    const { local, overflow, lists, logError } = setUp();
    overflow.data.set('quillon-bookmarks', damaged + 'x'.repeat(20_000));
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    let answered = false;
    const reading = readStoredLibrary(lists, () => local, logError).then((stored) => ((answered = true), stored));
    await new Promise((done) => setTimeout(done, 0));
    expect(answered).toBe(false);
    await overflow.settle();
    expect((await reading)?.notice).toBe(LIBRARY_UNREADABLE);
  });

  it.each([
    ['bookmarks', 'quillon-bookmarks', LIBRARY_MISSING],
    ['folders', 'quillon-folders', FOLDERS_MISSING],
  ])('tells of a marked %s list whose IndexedDB copy is gone, and starts it empty', async (_name, key, notice) => {
    const { local, read, logError } = setUp();
    local.setItem(key, OVERFLOW_MARKER);
    const stored = await read();
    expect(stored?.notice).toBe(notice);
    expect(stored?.library.bookmarks).toEqual([]);
    expect(logError).toHaveBeenCalledWith('Error loading from IndexedDB:', expect.any(Error));
  });

  it('does not load at all when the unreadable text cannot be kept, so it is never written over', async () => {
    const { local, read } = setUp(damaged.length + 'quillon-bookmarks'.length, true);
    local.setItem('quillon-bookmarks', damaged);
    expect(await read()).toBeNull();
    expect(local.items.get('quillon-bookmarks')).toBe(damaged);
  });

  it('does not load at all when IndexedDB fails, so nothing stored is overwritten', async () => {
    const { local, lists, read, logError } = setUp();
    local.setItem('quillon-folders', OVERFLOW_MARKER);
    vi.spyOn(lists, 'readOverflow').mockRejectedValue(new Error('broken'));
    expect(await read()).toBeNull();
    expect(logError).toHaveBeenCalledWith('Error loading from IndexedDB:', expect.any(Error));
  });

  it('does not load at all when local storage cannot be read', async () => {
    const { local, read, logError } = setUp();
    vi.spyOn(local, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(await read()).toBeNull();
    expect(logError).toHaveBeenCalledWith('Error loading from localStorage:', expect.any(Error));
  });

  it('keeps nothing and tells nothing for lists that are absent, empty or not lists', async () => {
    const { local, read } = setUp();
    local.setItem('quillon-bookmarks', '{}');
    local.setItem('quillon-folders', '');
    const stored = await read();
    expect(stored?.notice).toBeNull();
    expect([...local.items.keys()].filter((k) => k.endsWith('.unreadable'))).toEqual([]);
  });
});
