import type { Bookmark } from '../../web/store';

let next = 0;

/** A complete record for tests; only what a case cares about needs to be given. */
export function makeBookmark(patch: Partial<Bookmark> = {}): Bookmark {
  next += 1;
  return {
    id: `b${next}`,
    title: `Bookmark ${next}`,
    url: `https://site${next}.test/`,
    folder: '',
    tags: [],
    addedAt: '2024-01-01T00:00:00.000Z',
    favicon: '',
    ...patch,
  };
}
