import type { Bookmark } from '../../web/store';

/** A stored record with its id and folder; the rest plain unless a case gives it. */
export function bookmark(id: string, folder: string, patch: Partial<Bookmark> = {}): Bookmark {
  return { id, title: `Title ${id}`, url: `https://${id.toLowerCase()}.test/`, folder, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '', ...patch };
}
