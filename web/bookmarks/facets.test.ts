import { describe, expect, it } from 'vitest';
import { folderFacet, tagFacet } from './facets';
import { makeBookmark } from '../../tests/web-support/bookmark-fixture';
import * as ops from '../store/records/operations';
import type { LibraryState } from '../store/records/types';

// Counting the whole library afresh: what the facets must always equal.
function recount(values: string[]) {
  const counts = new Map<string, number>();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  return [...counts].map(([value, count]) => ({ value, count })).sort((a, b) => b.count - a.count);
}

describe('facets', () => {
  it('counts folders, the empty one included, largest first, ties in first-met order', () => {
    const library = ['B', '', 'A', 'A', 'C', 'B', 'A'].map((folder) => makeBookmark({ folder }));
    expect(folderFacet(library)).toEqual([
      { value: 'A', count: 3 },
      { value: 'B', count: 2 },
      { value: '', count: 1 },
      { value: 'C', count: 1 },
    ]);
  });

  it('counts the texts of one folder that differ in the blanks around "/" together, under the first met', () => {
    const library = ['A/B', 'C', 'A / B', 'C', 'A /B', ''].map((folder) => makeBookmark({ folder }));
    expect(folderFacet(library)).toEqual([
      { value: 'A/B', count: 3 },
      { value: 'C', count: 2 },
      { value: '', count: 1 },
    ]);
  });

  it('counts every listing of a tag, twice within one bookmark included', () => {
    const library = [
      makeBookmark({ tags: ['x', 'y', 'x'] }),
      makeBookmark({ tags: ['z', 'y'] }),
      makeBookmark({ tags: ['w', 'Y'] }),
    ];
    expect(tagFacet(library)).toEqual([
      { value: 'x', count: 2 },
      { value: 'y', count: 2 },
      { value: 'z', count: 1 },
      { value: 'w', count: 1 },
      { value: 'Y', count: 1 },
    ]);
  });

  it('is empty for an empty library', () => {
    expect(folderFacet([])).toEqual([]);
    expect(tagFacet([])).toEqual([]);
  });

  it('follows every kind of edit as a fresh count would', () => {
    const folders = ['A', 'B', 'A/x', ''];
    const start = Array.from({ length: 40 }, (_, i) =>
      makeBookmark({ folder: folders[i % 4], tags: i % 3 === 0 ? ['t1', `t${i % 5}`] : [`t${i % 7}`] }),
    );
    let state: LibraryState = { bookmarks: start, folders: ['A', 'A/x', 'B'] };
    const [first, second, third] = start;
    const edits: [string, (s: LibraryState) => LibraryState][] = [
      ['remove the first bookmark', (s) => ops.removeBookmark(s, first.id)],
      ['rename and retag a few', (s) => ops.updateBookmarks(s, [{ id: second.id, tags: ['new', 'new'] }, { id: third.id, folder: 'C' }])],
      ['move one to the end of another folder', (s) => ops.moveBookmark(s, start[7].id, 'B', null, 'after')],
      ['add some, one of them known', (s) => ops.addBookmarks(s, [makeBookmark({ folder: 'D', tags: ['t1'] }), { ...start[9] }])],
      ['move a folder into another', (s) => ops.moveFolder(s, 'A', 'B', 'into').state],
      ['clear', () => ops.emptyLibrary()],
    ];
    for (const [name, edit] of edits) {
      state = edit(state);
      expect([name, folderFacet(state.bookmarks)]).toEqual([name, recount(state.bookmarks.map((b) => b.folder))]);
      expect([name, tagFacet(state.bookmarks)]).toEqual([name, recount(state.bookmarks.flatMap((b) => b.tags))]);
    }
  });
});
