import { describe, expect, it } from 'vitest';
import { folderFacet, tagFacet } from './facets';
import { makeBookmark } from './bookmark-fixture';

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
});
