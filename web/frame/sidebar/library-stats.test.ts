import { describe, expect, it } from 'vitest';
import { countLibraryStats } from './library-stats';

const mark = (folder: string, tags: unknown = []) => ({ folder, tags });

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
      'tags differing in case are two, repeats are one',
      [mark('', ['React', 'react']), mark('', ['React'])],
      { links: 2, folders: 0, tags: 2 },
    ],
    ['a tags member that is not a list is skipped', [mark('', 'oops'), mark('', ['a'])], { links: 2, folders: 0, tags: 1 }],
  ])('%s', (_name, bookmarks, expected) => {
    expect(countLibraryStats(bookmarks)).toEqual(expected);
  });
});
