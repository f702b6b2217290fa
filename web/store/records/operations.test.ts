import { describe, expect, it } from 'vitest';
import * as ops from './operations';
import { recordsById } from './records-by-id';
import type { Bookmark, BookmarkUpdate, LibraryState, MovePosition } from './types';

function bm(id: string, folder = '', url = `https://example.com/${id}`): Bookmark {
  return { id, title: `title ${id}`, url, folder, tags: ['t'], addedAt: '2024-05-01T10:00:00.000Z', favicon: '' };
}

function lib(folders: string[], bookmarks: Bookmark[] = []): LibraryState {
  return { bookmarks, folders };
}

const ids = (s: LibraryState) => s.bookmarks.map((b) => b.id);
const folderOf = (s: LibraryState) => Object.fromEntries(s.bookmarks.map((b) => [b.id, b.folder]));

describe('addFolders', () => {
  it.each([
    ['appends new paths in the given order', ['A'], ['B', 'C'], ['A', 'B', 'C']],
    ['takes a repeated path once, at its first place', [], ['B', 'A', 'B'], ['B', 'A']],
    ['skips the empty path and known paths', ['A'], ['', 'A', 'D'], ['A', 'D']],
    ['takes paths unchanged and adds no parent', [], [' A / B ', 'A/B'], [' A / B ', 'A/B']],
  ])('%s', (_name, folders, given, expected) => {
    expect(ops.addFolders(lib(folders), given).folders).toEqual(expected);
  });

  it('returns the same state when nothing is taken', () => {
    const state = lib(['A']);
    expect(ops.addFolders(state, ['A', ''])).toBe(state);
  });
});

describe('addBookmarks', () => {
  it.each([
    ['keeps two new bookmarks of the same address', [], [bm('a', '', 'u'), bm('b', '', 'u')], ['a', 'b']],
    ['skips addresses in the library, by exact text', [bm('a', '', 'https://x.org')], [bm('b', '', 'https://x.org'), bm('c', '', 'https://x.org/'), bm('d', '', 'https://X.org')], ['a', 'c', 'd']],
    ['leaves the library unchanged when every address is known', [bm('a', '', 'u')], [bm('b', 'New', 'u')], ['a']],
  ])('%s', (_name, existing, given, expected) => {
    expect(ids(ops.addBookmarks(lib([], existing), given))).toEqual(expected);
  });

  it('adds the folders of skipped bookmarks too, each new folder once', () => {
    const state = lib(['Old'], [bm('a', 'Old', 'u')]);
    const next = ops.addBookmarks(state, [bm('b', 'Skipped', 'u'), bm('c', 'New'), bm('d', 'New'), bm('e', 'New')]);
    expect(next.folders).toEqual(['Old', 'Skipped', 'New']);
  });

  it('replaces the list even when nothing was taken', () => {
    const state = lib([], [bm('a', '', 'u')]);
    expect(ops.addBookmarks(state, [bm('b', '', 'u')]).bookmarks).not.toBe(state.bookmarks);
  });
});

describe('updateBookmark', () => {
  it('patches every bookmark of the id and adds a new non-empty folder', () => {
    const state = lib([], [bm('a'), bm('b'), bm('a')]);
    const next = ops.updateBookmark(state, 'a', { title: 'New', folder: 'F' });
    expect(next.bookmarks.map((b) => [b.id, b.title, b.folder])).toEqual([
      ['a', 'New', 'F'],
      ['b', 'title b', ''],
      ['a', 'New', 'F'],
    ]);
    expect(next.folders).toEqual(['F']);
    expect(next.bookmarks[0].tags).toEqual(['t']);
  });

  it('ignores members carried as undefined', () => {
    const next = ops.updateBookmark(lib([], [bm('a')]), 'a', { title: undefined });
    expect(next.bookmarks[0].title).toBe('title a');
  });
});

describe('updateBookmarks', () => {
  const start = () => lib(['A'], [{ ...bm('a', 'A'), isOrganized: false }, bm('b')]);

  it.each([
    ['changes only the title it carries', [{ id: 'a', title: 'T' }], { title: 'T', tags: ['t'], folder: 'A', isOrganized: false }],
    ['takes the empty text and the empty list as values', [{ id: 'a', folder: '', tags: [] }], { title: 'title a', tags: [], folder: '', isOrganized: false }],
    ['keeps members given as null', [{ id: 'a', title: null, isOrganized: true }], { title: 'title a', tags: ['t'], folder: 'A', isOrganized: true }],
    ['lets the last update of an id count', [{ id: 'a', title: 'first' }, { id: 'a', title: 'last' }], { title: 'last', tags: ['t'], folder: 'A', isOrganized: false }],
  ])('%s', (_name, updates, expected) => {
    const a = ops.updateBookmarks(start(), updates).bookmarks[0];
    expect({ title: a.title, tags: a.tags, folder: a.folder, isOrganized: a.isOrganized }).toEqual(expected);
  });

  it('adds folders of all updates in order, unmatched ids included, and leaves the unsorted path out', () => {
    const next = ops.updateBookmarks(start(), [
      { id: 'a', folder: 'X' },
      { id: 'nobody', folder: 'Y' },
      { id: 'b', folder: '' },
      { id: 'a', folder: 'Z' },
    ]);
    expect(next.folders).toEqual(['A', 'X', 'Y', 'Z']);
    expect(folderOf(next)).toEqual({ a: 'Z', b: '' });
  });

  it('keeps places and members the updates do not name', () => {
    const extra = { ...bm('c'), note: 'kept' } as Bookmark;
    const next = ops.updateBookmarks(lib([], [bm('a'), extra]), [{ id: 'c', title: 'C' }]);
    expect(ids(next)).toEqual(['a', 'c']);
    expect(next.bookmarks[1]).toMatchObject({ note: 'kept', title: 'C' });
  });

  it('changes every copy of an id, keeps the other records themselves and the given list as it was', () => {
    const state = lib([], [bm('a'), bm('b'), bm('a')]);
    const before = [...state.bookmarks];
    const next = ops.updateBookmarks(state, [{ id: 'a', title: 'A' }]);
    expect(next.bookmarks.map((b) => b.title)).toEqual(['A', 'title b', 'A']);
    expect(next.bookmarks[1]).toBe(before[1]);
    expect(state.bookmarks).toEqual(before);
  });

  it.each([
    ['no update', []],
    ['updates of unknown ids', [{ id: 'nobody', title: 'N' }]],
  ])('gives a new list, to be written, with %s', (_name, updates) => {
    const state = lib([], [bm('a')]);
    const next = ops.updateBookmarks(state, updates);
    expect(next.bookmarks).not.toBe(state.bookmarks);
    expect(next.bookmarks).toEqual(state.bookmarks);
  });
});

describe('removeBookmark and removeBookmarks with the records by id, and updateBookmarks', () => {
  const [a, b, c, d] = ['a', 'b', 'c', 'd'].map((id) => bm(id));
  const a2 = bm('a');
  const libraries: [string, Bookmark[]][] = [
    ['one record an id', [a, b, c, d]],
    ['two records of an id', [a, b, a2, c]],
    ['the same record twice', [b, a, c, a]],
  ];
  // Updates in reverse library order: more than the few restarts a search allows.
  const reversed = Array.from({ length: 12 }, (_, i) => bm(`r${i}`));

  it.each(libraries)('removes as without them: %s', (_name, records) => {
    for (const id of ['a', 'c', 'z']) {
      const state = lib([], records);
      expect(ops.removeBookmark(state, id, recordsById(records, true))).toEqual(ops.removeBookmark(state, id));
    }
  });

  it.each(libraries)('removes several ids at once as one by one, with and without them: %s', (_name, records) => {
    const orders = [['a', 'c'], ['c', 'a'], ['a', 'a', 'd'], ['z'], ['b', 'z', 'd'], []];
    for (const ids of orders) {
      const state = lib([], records);
      const oneByOne = ids.reduce((s, id) => ops.removeBookmark(s, id), state);
      const atOnce = ops.removeBookmarks(state, ids, recordsById(records, true));
      expect(atOnce.bookmarks).toEqual(oneByOne.bookmarks);
      expect(ops.removeBookmarks(state, ids)).toEqual(atOnce);
      // Nothing held, nothing written.
      if (atOnce.bookmarks.length === records.length) expect(atOnce).toBe(state);
    }
  });

  it.each([
    ...libraries.flatMap(([name, records]): [string, Bookmark[], BookmarkUpdate[]][] => [
      [name, records, [{ id: 'c', title: 'C' }, { id: 'a', title: 'A' }, { id: 'z', title: 'Z' }]],
      [`${name}, in library order`, records, records.map((r) => ({ id: r.id, title: `new ${r.id}` }))],
      [`${name}, in order with an id again`, records, [{ id: 'a', title: 'A' }, { id: 'z', title: 'Z' }, { id: 'b', title: 'B' }, { id: 'a', title: 'last' }]],
    ]),
    ['updates far out of library order', reversed, reversed.map((r) => ({ id: r.id, title: 'R' })).reverse()],
  ])('updates every record of an id by its last update, leaving the others as they are: %s', (_name, records, updates) => {
    const next = ops.updateBookmarks(lib([], records), updates);
    const lastOf = (id: string) => updates.findLast((update) => update.id === id);
    expect(next.bookmarks.map((r) => r.title)).toEqual(records.map((r) => lastOf(r.id)?.title ?? r.title));
    next.bookmarks.forEach((r, i) => (lastOf(r.id) === undefined ? expect(r).toBe(records[i]) : expect(r).not.toBe(records[i])));
  });

  it('reads the records themselves when the records by id belong to another list', () => {
    const other = [bm('a'), bm('b')];
    const stale = recordsById(other, true)!;
    const state = lib([], [a, b]);
    expect(ids(ops.removeBookmark(state, 'a', stale))).toEqual(['b']);
  });
});

describe('removeBookmark', () => {
  it('removes every bookmark of the id and keeps the emptied folder', () => {
    const next = ops.removeBookmark(lib(['F'], [bm('a', 'F'), bm('b'), bm('a', 'F')]), 'a');
    expect(ids(next)).toEqual(['b']);
    expect(next.folders).toEqual(['F']);
  });

  it.each([
    ['the first', 'a', ['b', 'c', 'd']],
    ['the last', 'd', ['a', 'b', 'c']],
    ['one in the middle', 'b', ['a', 'c', 'd']],
    ['an id held by no bookmark', 'z', ['a', 'b', 'c', 'd']],
  ])('removes %s and keeps the order of the rest in a new list', (_name, id, expected) => {
    const state = lib([], ['a', 'b', 'c', 'd'].map((i) => bm(i)));
    const next = ops.removeBookmark(state, id);
    expect(ids(next)).toEqual(expected);
    expect(next.bookmarks).not.toBe(state.bookmarks);
  });

  it('removes neighbouring copies of one id', () => {
    expect(ids(ops.removeBookmark(lib([], ['x', 'a', 'a', 'y', 'a'].map((i) => bm(i))), 'a'))).toEqual(['x', 'y']);
  });
});

describe('moveBookmark', () => {
  // Without the moved one, B holds places 2 and 5 (1-based).
  const list = () => lib(['A', 'B'], [bm('m', 'A'), bm('1', 'A'), bm('2', 'B'), bm('3', 'A'), bm('4', 'A'), bm('5', 'B'), bm('6', 'A')]);

  it.each<[string, string, string | null, 'before' | 'after', string[]]>([
    ['goes right after the last bookmark of the target folder', 'B', null, 'before', ['1', '2', '3', '4', '5', 'm', '6']],
    ['goes before its anchor', 'B', '3', 'before', ['1', '2', 'm', '3', '4', '5', '6']],
    ['goes after its anchor', 'B', '3', 'after', ['1', '2', '3', 'm', '4', '5', '6']],
    ['falls back to the folder rule when the anchor is missing', 'B', 'ghost', 'after', ['1', '2', '3', '4', '5', 'm', '6']],
    ['goes to the end for a folder without bookmarks', 'C', null, 'before', ['1', '2', '3', '4', '5', '6', 'm']],
  ])('%s', (_name, target, anchor, position, expected) => {
    const state = list();
    const next = ops.moveBookmark(state, 'm', target, anchor, position);
    expect(ids(next)).toEqual(expected);
    // The records by id find the same places without reading the records.
    expect(ops.moveBookmark(state, 'm', target, anchor, position, recordsById(state.bookmarks, true))).toEqual(next);
    expect(folderOf(next).m).toBe(target);
    // Only the moved record is new: the rows of the others need not draw again.
    expect(next.bookmarks.filter((b) => !state.bookmarks.includes(b)).map((b) => b.id)).toEqual(['m']);
  });

  it('finds the first of an anchor id held twice, with the records by id as without', () => {
    const state = lib(['A', 'B'], [bm('m', 'A'), bm('x', 'B'), bm('y', 'B'), bm('x', 'B')]);
    const expected = ['x', 'm', 'y', 'x'];
    expect(ids(ops.moveBookmark(state, 'm', 'B', 'x', 'after'))).toEqual(expected);
    expect(ids(ops.moveBookmark(state, 'm', 'B', 'x', 'after', recordsById(state.bookmarks, true)))).toEqual(expected);
  });

  it('adds a new target folder', () => {
    expect(ops.moveBookmark(list(), 'm', 'C', null, 'before').folders).toEqual(['A', 'B', 'C']);
  });

  it.each([
    ['an unknown id', 'ghost', 'A', null],
    ['the anchor being the bookmark itself', 'm', 'B', 'm'],
    ['a bookmark already right after its folder\'s last other one', 'y', 'A', null],
  ])('changes nothing for %s', (_name, id, target, anchor) => {
    const state = lib(['A', 'B'], [bm('m', 'B'), bm('x', 'A'), bm('y', 'A'), bm('z', 'B')]);
    expect(ops.moveBookmark(state, id, target, anchor, 'after')).toBe(state);
  });

  it('still adds the target folder when nothing else changes', () => {
    expect(ops.moveBookmark(list(), 'ghost', 'New', null, 'before').folders).toEqual(['A', 'B', 'New']);
  });

  it('moves a bookmark in its own folder to after the folder\'s last other bookmark', () => {
    expect(ids(ops.moveBookmark(list(), 'm', 'A', null, 'before'))).toEqual(['1', '2', '3', '4', '5', '6', 'm']);
  });

  it('takes every copy of the id out and puts the first one back', () => {
    const state = lib([], [{ ...bm('d'), title: 'first' }, bm('x'), { ...bm('d'), title: 'second' }]);
    const next = ops.moveBookmark(state, 'd', '', 'x', 'before');
    expect(next.bookmarks.map((b) => b.title)).toEqual(['first', 'title x']);
  });
});

describe('moveFolder', () => {
  // What the library's tallies hand the store: each folder value the records hold, once.
  const recordFolders = (bookmarks: readonly Bookmark[]) => [...new Set(bookmarks.map((b) => b.folder))];

  it.each<[string, string[], Bookmark[], string, string, MovePosition, string, string[]]>([
    ['into a sibling', ['A', 'A/x', 'B'], [], 'A', 'B', 'into', 'B/A', ['B', 'B/A', 'B/A/x']],
    ['into, colliding with a folder', ['A', 'B', 'B/A'], [], 'A', 'B', 'into', 'B/A (2)', ['B', 'B/A', 'B/A (2)']],
    ['into, colliding with a bookmark folder', ['A', 'B'], [bm('k', 'B/A')], 'A', 'B', 'into', 'B/A (2)', ['B', 'B/A (2)']],
    ['into, colliding twice', ['A', 'B', 'B/A', 'B/A (2)'], [], 'A', 'B', 'into', 'B/A (3)', ['B', 'B/A', 'B/A (2)', 'B/A (3)']],
    ['before a top-level folder', ['A', 'A/x', 'B'], [], 'A/x', 'B', 'before', 'x', ['A', 'x', 'B']],
    ['after a folder and its subtree', ['A', 'B', 'B/y', 'C'], [], 'A', 'B', 'after', 'A', ['B', 'B/y', 'A', 'C']],
    ['into a level that has no entry of its own', ['A', 'P/q'], [], 'A', 'P', 'into', 'P/A', ['P/q', 'P/A']],
    ['a level that has only deeper entries', ['A', 'S/a', 'S/b'], [], 'S', 'A', 'before', 'S', ['S/a', 'S/b', 'A']],
    ['with blanks around "/", written with a bare "/"', ['A / B', 'A / B / x', 'C'], [], 'A / B', 'C', 'into', 'C/B', ['C', 'C/B', 'C/B/x']],
    ['named with bare "/" where the list holds blanks', ['A / B', 'C'], [], 'A/B', 'C', 'into', 'C/B', ['C', 'C/B']],
    ['into a folder named with other blanks', ['A', 'C / D'], [], 'A', 'C/D', 'into', 'C/D/A', ['C / D', 'C/D/A']],
    ['colliding with a folder written with blanks', ['A', 'B', 'B / A'], [], 'A', 'B', 'into', 'B/A (2)', ['B', 'B / A', 'B/A (2)']],
    ['before a sibling, keeping its own texts', ['A / x', 'A / y'], [], 'A / y', 'A/x', 'before', 'A/y', ['A / y', 'A / x']],
    ['a level whose name begins with a blank, which then belongs to the "/"', [' A B ', 'C'], [], ' A B ', 'C', 'into', 'C/A B ', ['C', 'C/A B ']],
  ])('%s', (_name, folders, bookmarks, source, target, position, newPath, expected) => {
    const move = ops.moveFolder(lib(folders, bookmarks), source, target, position);
    expect(move.newPath).toBe(newPath);
    expect(move.state.folders).toEqual(expected);
    expect(ops.moveFolder(lib(folders, bookmarks), source, target, position, recordFolders(bookmarks))).toEqual(move);
  });

  it('renames the folders of the bookmarks in the subtree and keeps the library order', () => {
    const state = lib(['A', 'A/x', 'AB', 'B'], [bm('1', 'A/x'), bm('2', 'AB'), bm('3', 'A'), bm('4', 'A/x/deep')]);
    const move = ops.moveFolder(state, 'A', 'B', 'into');
    expect(ids(move.state)).toEqual(['1', '2', '3', '4']);
    expect(folderOf(move.state)).toEqual({ 1: 'B/A/x', 2: 'AB', 3: 'B/A', 4: 'B/A/x/deep' });
    expect(move.state.bookmarks[1]).toBe(state.bookmarks[1]);
    expect(ops.moveFolder(state, 'A', 'B', 'into', recordFolders(state.bookmarks))).toEqual(move);
  });

  it('answers the unchanged source when only the order changes', () => {
    const state = lib(['A', 'B'], [bm('1', 'B')]);
    const move = ops.moveFolder(state, 'B', 'A', 'before');
    expect(move.newPath).toBe('B');
    expect(move.state.folders).toEqual(['B', 'A']);
    // No record changed, so the bookmark list is not written again.
    expect(move.state.bookmarks).toBe(state.bookmarks);
  });

  it.each<[string, string[], string, string, MovePosition]>([
    ['the target inside the source', ['A', 'A/x'], 'A', 'A/x', 'into'],
    ['the target equal to the source', ['A'], 'A', 'A', 'after'],
    ['an empty target', ['A'], 'A', '', 'into'],
    ['an empty source', ['A'], '', 'A', 'into'],
    ['a source with no entries', ['A'], 'Q', 'A', 'into'],
    ['a move into the own parent as its last entry', ['P', 'P/a', 'P/b'], 'P/b', 'P', 'into'],
    ['a move that leaves every place as it was', ['A', 'B'], 'A', 'B', 'before'],
  ])('refuses %s', (_name, folders, source, target, position) => {
    const state = lib(folders, [bm('1', folders[0])]);
    const move = ops.moveFolder(state, source, target, position);
    expect(move.newPath).toBeNull();
    expect(move.state).toBe(state);
  });
});

describe('emptyLibrary', () => {
  it('gives new lists every time, so a clear is always written', () => {
    expect(ops.emptyLibrary().bookmarks).not.toBe(ops.emptyLibrary().bookmarks);
  });
});
