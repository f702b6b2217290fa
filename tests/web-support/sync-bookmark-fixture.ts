import type { Bookmark } from '../../web/store';

/** A bookmark as the importers make it, with the given members changed. */
export function fakeBookmark({ id, ...patch }: Partial<Bookmark> & { id: string }): Bookmark {
  return {
    id,
    title: `Bookmark ${id}`,
    url: `https://example.com/${id}`,
    folder: 'Web',
    tags: [],
    addedAt: '2024-05-01T10:00:00.000Z',
    favicon: '',
    ...patch,
  };
}
