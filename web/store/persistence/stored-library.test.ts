import { describe, expect, it, vi } from 'vitest';
import { createListParts } from './list-parts';
import { OVERFLOW_MARKER, createListStorage } from './list-storage';
import type { Bookmark } from '../records/types';
import { BOOKMARKS_LEFT_OUT, FOLDERS_CUT, FOLDERS_LEFT_OUT, FOLDERS_MISSING, FOLDERS_UNREADABLE, LIBRARY_MISSING, LIBRARY_UNREADABLE } from '../messages';
import { MAX_FOLDER_DEPTH } from '../records/folder-path';
import { levels } from '../../../tests/web-support/folder-levels';
import { heldOverflow, quotaStorage } from '../../../tests/web-support/storage-fixture';
import { readStoredLibrary, type StoredLibrary, type UnreadLibrary } from './stored-library';

const good = JSON.stringify([{ id: 'a', title: 'A', url: 'https://a.example', folder: 'F', tags: [], addedAt: '', favicon: '' }]);
const damaged = '[{"id":"a","title":"A","url":"https://a.exa';

function setUp(quota = 10_000, refuse = false) {
  const local = quotaStorage(quota);
  const overflow = heldOverflow(refuse);
  const lists = createListStorage(() => local, overflow.db, vi.fn());
  const logError = vi.fn();
  // Lets IndexedDB finish whatever the read waits for.
  async function readAny(): Promise<StoredLibrary | UnreadLibrary> {
    const reading = readStoredLibrary(lists, () => local, logError);
    for (let i = 0; i < 5; i++) await overflow.settle();
    return reading;
  }
  async function read(): Promise<StoredLibrary> {
    const stored = await readAny();
    if (stored.library === null) throw new Error('the library did not load');
    return stored;
  }
  return { local, overflow, lists, logError, read, readAny };
}

describe('reading the stored library', () => {
  it('reads a marked list from IndexedDB before the library is applied', async () => {
    const { local, overflow, lists, read } = setUp();
    overflow.data.set('quillon-bookmarks', good);
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const stored = await read();
    expect(stored.library.bookmarks.map((b) => b.id)).toEqual(['a']);
    expect(stored.library.folders).toEqual(['F']);
    expect(stored.notice).toBeNull();
    // A write that fits leaves the copy until a later read finds the new values in its place.
    void lists.write({ bookmarks: [], folders: '[]' });
    await overflow.settle();
    expect(overflow.data.size).toBe(1);
    void readStoredLibrary(createListStorage(() => local, overflow.db, vi.fn()), () => local, vi.fn());
    await overflow.settle();
    expect(overflow.data.size).toBe(0);
  });

  it('reads the IndexedDB copy of a list whose local-storage value is gone', async () => {
    const { overflow, read, logError } = setUp();
    overflow.data.set('quillon-bookmarks', good);
    const stored = await read();
    expect(stored.library.bookmarks.map((b) => b.id)).toEqual(['a']);
    expect(stored.notice).toBeNull();
    expect(overflow.data.get('quillon-bookmarks')).toBe(good);
    expect(logError).not.toHaveBeenCalled();
  });

  it('starts empty, without a notice, when neither place has the list or IndexedDB cannot be opened', async () => {
    const { lists, read } = setUp();
    expect((await read()).library.bookmarks).toEqual([]);
    vi.spyOn(lists, 'readOverflow').mockRejectedValue(new Error('no IndexedDB'));
    const again = await read();
    expect([again.library.bookmarks, again.notice]).toEqual([[], null]);
  });

  const withNumberIds = JSON.stringify(Array.from({ length: 4 }, (_, i) => ({ id: i % 2 === 0 ? `s${i}` : i, url: `https://${i}.example/` })));
  const tooDeep = levels(MAX_FOLDER_DEPTH + 1);
  const inTooDeep = JSON.stringify([{ id: 'd', url: 'https://d.example/', folder: tooDeep }]);
  it.each([
    ['bookmarks that are not JSON', { 'quillon-bookmarks': damaged }, 'quillon-bookmarks.unreadable', LIBRARY_UNREADABLE, 0],
    ['bookmarks that are JSON but no list', { 'quillon-bookmarks': `{"bookmarks":${good}}` }, 'quillon-bookmarks.unreadable', LIBRARY_UNREADABLE, 0],
    ['bookmarks of which the reading rules drop some', { 'quillon-bookmarks': withNumberIds }, 'quillon-bookmarks.unreadable', BOOKMARKS_LEFT_OUT(2), 2],
    ['folders that are not JSON', { 'quillon-bookmarks': good, 'quillon-folders': '["A",' }, 'quillon-folders.unreadable', FOLDERS_UNREADABLE, 1],
    ['folders that are no list', { 'quillon-bookmarks': good, 'quillon-folders': '{"A":1}' }, 'quillon-folders.unreadable', FOLDERS_UNREADABLE, 1],
    ['folders with entries that are no path', { 'quillon-bookmarks': good, 'quillon-folders': '["A",3]' }, 'quillon-folders.unreadable', FOLDERS_LEFT_OUT(1), 1],
    ['bookmarks filed deeper than the folder depth', { 'quillon-bookmarks': inTooDeep }, 'quillon-bookmarks.unreadable', FOLDERS_CUT(1), 1],
    ['folders deeper than the folder depth', { 'quillon-bookmarks': good, 'quillon-folders': JSON.stringify([tooDeep, 'A']) }, 'quillon-folders.unreadable', FOLDERS_CUT(1), 1],
    [
      'bookmarks of which some are dropped and some filed too deep',
      { 'quillon-bookmarks': JSON.stringify([...JSON.parse(withNumberIds), ...JSON.parse(inTooDeep)]) },
      'quillon-bookmarks.unreadable',
      `${BOOKMARKS_LEFT_OUT(2)} ${FOLDERS_CUT(1)}`,
      3,
    ],
  ])('keeps the text of %s under a key of its own before answering', async (_name, items, copyKey, notice, count) => {
    const { local, read } = setUp();
    for (const [key, value] of Object.entries(items)) local.setItem(key, value);
    const stored = await read();
    expect(stored.notice).toBe(notice);
    expect(stored.library.bookmarks).toHaveLength(count);
    expect(local.items.get(copyKey)).toBe(Object.values(items).at(-1));
  });

  // Bookmarks in F and G; what the folder list ends as, and what the user is told of it.
  const inTwoFolders = JSON.stringify([
    { id: 'a', url: 'https://a.example/', folder: 'F' },
    { id: 'b', url: 'https://b.example/', folder: 'G' },
  ]);
  it.each([
    ['entries that are not paths: those left out, the rest kept', '["A","",5,"B"]', ['A', 'B', 'F', 'G'], FOLDERS_LEFT_OUT(2), true],
    ['only entries that are not paths', '[null,7]', ['F', 'G'], FOLDERS_LEFT_OUT(2), true],
    ['JSON that is not a list: rebuilt', '{"A":1}', ['F', 'G'], FOLDERS_UNREADABLE, true],
    ['no JSON: rebuilt', '["A",', ['F', 'G'], FOLDERS_UNREADABLE, true],
    ['a good list: nothing to tell', '["B","A"]', ['B', 'A', 'F', 'G'], null, false],
  ])('a stored folder list with %s', async (_name, text, folders, notice, keptAside) => {
    const { local, read } = setUp();
    local.setItem('quillon-bookmarks', inTwoFolders);
    local.setItem('quillon-folders', text);
    const stored = await read();
    expect(stored.notice).toBe(notice);
    expect(stored.library.folders).toEqual(folders);
    expect(local.items.get('quillon-folders.unreadable')).toBe(keptAside ? text : undefined);
  });

  it('keeps a damaged IndexedDB copy in IndexedDB when local storage has no room for it', async () => {
    const big = damaged + 'x'.repeat(20_000);
    const { local, overflow, read } = setUp();
    overflow.data.set('quillon-bookmarks', big);
    local.setItem('quillon-bookmarks', OVERFLOW_MARKER);
    const stored = await read();
    expect(stored.library.bookmarks).toEqual([]);
    expect(stored.notice).toBe(LIBRARY_UNREADABLE);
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
    expect(await reading).toMatchObject({ notice: LIBRARY_UNREADABLE });
  });

  it.each([
    ['bookmarks', 'quillon-bookmarks', LIBRARY_MISSING],
    ['folders', 'quillon-folders', FOLDERS_MISSING],
  ])('tells of a marked %s list whose IndexedDB copy is gone, and starts it empty', async (_name, key, notice) => {
    const { local, read, logError } = setUp();
    local.setItem(key, OVERFLOW_MARKER);
    const stored = await read();
    expect(stored.notice).toBe(notice);
    expect(stored.library.bookmarks).toEqual([]);
    expect(logError).toHaveBeenCalledWith('Error loading from IndexedDB:', expect.any(Error));
  });

  it('does not load at all when the unreadable text cannot be kept, so it is never written over', async () => {
    const { local, readAny } = setUp(damaged.length + 'quillon-bookmarks'.length, true);
    local.setItem('quillon-bookmarks', damaged);
    expect(await readAny()).toEqual({ library: null, canStartOver: false });
    expect(local.items.get('quillon-bookmarks')).toBe(damaged);
  });

  it('does not load at all when IndexedDB fails, so nothing stored is overwritten, and a new library may start', async () => {
    const { local, lists, readAny, logError } = setUp();
    local.setItem('quillon-folders', OVERFLOW_MARKER);
    vi.spyOn(lists, 'readOverflow').mockRejectedValue(new Error('broken'));
    expect(await readAny()).toEqual({ library: null, canStartOver: true });
    expect(logError).toHaveBeenCalledWith('Error loading from IndexedDB:', expect.any(Error));
  });

  it('does not load at all when local storage cannot be read', async () => {
    const { local, readAny, logError } = setUp();
    vi.spyOn(local, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(await readAny()).toEqual({ library: null, canStartOver: false });
    expect(logError).toHaveBeenCalledWith('Error loading from localStorage:', expect.any(Error));
  });

  it('keeps nothing and tells nothing for lists that are absent, empty or repaired without a loss', async () => {
    const { local, read } = setUp();
    local.setItem('quillon-bookmarks', JSON.stringify([{ id: 'a', url: 'https://a.example/', tags: [1, 'x'] }]));
    local.setItem('quillon-folders', '');
    const stored = await read();
    expect(stored.notice).toBeNull();
    expect(stored.library.bookmarks).toHaveLength(1);
    expect([...local.items.keys()].filter((k) => k.endsWith('.unreadable'))).toEqual([]);
  });

  describe('a library kept in parts of whole records', () => {
    const records = Array.from({ length: 900 }, (_, i) => ({ id: `r${i}`, title: 'w'.repeat(900), url: `https://${i}.example/`, folder: i < 450 ? 'A' : 'B', tags: [], addedAt: '', favicon: '' }));
    async function stored() {
      const set = setUp(1000);
      void set.lists.write({ bookmarks: records, folders: '["A","B"]' });
      await set.overflow.settle();
      const list = set.overflow.data.get('quillon-bookmarks') as { parts: number[]; counts: number[] };
      return { ...set, list, fresh: () => ({ ...set, lists: createListStorage(() => set.local, set.overflow.db, vi.fn()) }) };
    }

    it.each([
      ['damaged', (text: string) => text.slice(0, 1000)],
      ['missing', () => undefined],
      ['not a text', () => 42],
    ])('reads the rest when one part is %s, tells how many records were left out, and keeps its text aside', async (_name, damage) => {
      const { overflow, list, fresh } = await stored();
      const key = `quillon-bookmarks:${list.parts[1]}`;
      const text = overflow.data.get(key) as string;
      const damaged = damage(text);
      if (damaged === undefined) overflow.data.delete(key);
      else overflow.data.set(key, damaged);
      const { lists, local } = fresh();
      const logError = vi.fn();
      const reading = readStoredLibrary(lists, () => local, logError, createListParts<Bookmark>());
      await overflow.settle();
      const read = await reading;
      if (read.library === null) throw new Error('the library did not load');
      const leftOut = list.counts[1];
      expect(read.notice).toBe(BOOKMARKS_LEFT_OUT(leftOut));
      expect(read.library.bookmarks.map((b) => b.id)).toEqual(records.filter((_, i) => i < list.counts[0] || i >= list.counts[0] + leftOut).map((b) => b.id));
      expect(read.library.folders).toEqual(['A', 'B']);
      const aside = typeof damaged === 'string' ? damaged : '';
      const kept = local.items.get('quillon-bookmarks.unreadable');
      expect(kept === OVERFLOW_MARKER ? overflow.data.get('quillon-bookmarks.unreadable') : kept).toBe(aside);
      // The parts stored stay as they were until the first write.
      expect(overflow.data.get('quillon-bookmarks')).toEqual(list);
    });

    it('reads the folder list written with the bookmarks, over an older one left in local storage', async () => {
      const { local, fresh, overflow } = await stored();
      local.setItem('quillon-folders', '["Old"]');
      const { lists } = fresh();
      const reading = readStoredLibrary(lists, () => local, vi.fn());
      await overflow.settle();
      expect((await reading).library?.folders).toEqual(['A', 'B']);
    });
  });
});
