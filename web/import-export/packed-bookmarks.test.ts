import { describe, expect, it } from 'vitest';
import type { Bookmark } from '../store';
import { packBookmarks, unpackBookmarks } from './packed-bookmarks';

const record = (id: string, tags: string[], isOrganized?: boolean): Bookmark => ({
  id,
  title: `Title ${id} \u{1F600}`,
  url: `https://${id}.test/`,
  folder: id === 'a' ? '' : 'Work / Café',
  tags,
  addedAt: '2026-01-01T00:00:00.000Z',
  favicon: '',
  ...(isOrganized === undefined ? {} : { isOrganized }),
});

describe('packed bookmarks', () => {
  it('unpack into the same records, members in the same order, after what is already there', () => {
    const given = [record('a', []), record('b', ['x', '', 'y z'], true), record('c', ['only'], false), record('d', [])];
    const into = [record('kept', [])];
    unpackBookmarks(structuredClone(packBookmarks(given)), into);
    // The stored text of a record follows its members' order.
    expect(into.map((b) => JSON.stringify(b))).toEqual([record('kept', []), ...given].map((b) => JSON.stringify(b)));
    expect(into[1]).not.toHaveProperty('isOrganized');
  });

  it('packs nothing into empty lists', () => {
    const into: Bookmark[] = [];
    unpackBookmarks(packBookmarks([]), into);
    expect(into).toEqual([]);
  });
});
