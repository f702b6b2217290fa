import type { Bookmark } from '../store';

/**
 * Bookmarks as a few flat lists, which cost a copy between threads far less than an object per
 * record does: each record's texts in record order, then its tags; how many tags each has; and
 * its `isOrganized` (0 when it has none, 1 false, 2 true).
 */
export interface PackedBookmarks {
  texts: string[];
  tagCounts: number[];
  organized: number[];
}

export function packBookmarks(bookmarks: readonly Bookmark[]): PackedBookmarks {
  const packed: PackedBookmarks = { texts: [], tagCounts: [], organized: [] };
  for (const { id, title, url, folder, tags, addedAt, favicon, isOrganized } of bookmarks) {
    packed.texts.push(id, title, url, folder, addedAt, favicon, ...tags);
    packed.tagCounts.push(tags.length);
    packed.organized.push(isOrganized === undefined ? 0 : isOrganized ? 2 : 1);
  }
  return packed;
}

/** The records `packBookmarks` was given, with their members in the same order. */
export function unpackBookmarks({ texts, tagCounts, organized }: PackedBookmarks, into: Bookmark[]): void {
  let at = 0;
  for (let i = 0; i < tagCounts.length; i++) {
    const tags = texts.slice(at + 6, at + 6 + tagCounts[i]);
    const bookmark: Bookmark = { id: texts[at], title: texts[at + 1], url: texts[at + 2], folder: texts[at + 3], tags, addedAt: texts[at + 4], favicon: texts[at + 5] };
    at += 6 + tagCounts[i];
    if (organized[i] !== 0) bookmark.isOrganized = organized[i] === 2;
    into.push(bookmark);
  }
}
