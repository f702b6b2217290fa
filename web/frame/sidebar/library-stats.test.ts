import { describe, expect, it } from 'vitest';
import { countLibraryStats } from './library-stats';
import { makeBookmark } from '../../../tests/web-support/bookmark-fixture';
import * as ops from '../../store/records/operations';

let marked = 0;
const mark = (folder: string, tags: unknown = []) => ({ id: `m${marked++}`, folder, tags });

describe('countLibraryStats', () => {
  it.each([
    ['an empty library', [], { links: 0, folders: 0, tags: 0 }],
    [
      'a nested folder counts once by its full path, unsorted not at all',
      [mark('Work'), mark('Work/Docs'), mark('')],
      { links: 3, folders: 2, tags: 0 },
    ],
    ['folders compare as exact text', [mark('Work'), mark('work'), mark('Work')], { links: 3, folders: 2, tags: 0 }],
    [
      'the texts of one folder, apart only in the blanks around "/", count once',
      [mark('Bar / News'), mark('Bar/News'), mark('Bar /News'), mark('Bar'), mark('Bar / News / ')],
      { links: 5, folders: 3, tags: 0 },
    ],
    [
      'tags differing in case are two, repeats are one',
      [mark('', ['React', 'react']), mark('', ['React'])],
      { links: 2, folders: 0, tags: 2 },
    ],
    ['a tags member that is not a list is skipped', [mark('', 'oops'), mark('', ['a'])], { links: 2, folders: 0, tags: 1 }],
  ])('%s', (_name, bookmarks, expected) => {
    expect(countLibraryStats(bookmarks)).toEqual(expected);
  });

  it('keeps its folder count when a bookmark is dropped into a folder its others name with blanks', () => {
    // As imported: levels joined by " / "; the folder tree names the folder by its plain path.
    const imported = [
      ...Array.from({ length: 3 }, () => makeBookmark({ folder: 'Bookmarks bar / News' })),
      makeBookmark({ folder: 'Bookmarks bar' }),
      makeBookmark({ folder: 'Reading' }),
      makeBookmark({ folder: 'Reading' }),
    ];
    const before = { bookmarks: imported, folders: ['Bookmarks bar', 'Bookmarks bar / News', 'Reading'] };
    expect(countLibraryStats(before.bookmarks).folders).toBe(3);
    const dropped = ops.moveBookmark(before, imported[4].id, 'Bookmarks bar/News', null, 'after');
    expect(dropped.bookmarks.map((b) => b.folder)).toContain('Bookmarks bar/News');
    expect(countLibraryStats(dropped.bookmarks)).toEqual({ links: 6, folders: 3, tags: 0 });
    // Back out again, counted from the tallies moved along.
    const back = ops.moveBookmark(dropped, imported[4].id, 'Reading', null, 'after');
    expect(countLibraryStats(back.bookmarks).folders).toBe(3);
  });
});
