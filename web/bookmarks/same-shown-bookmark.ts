import type { Bookmark } from '../store';

/** Whether two records draw the same card: id, title, address, folder and tags place by place. */
export function sameShownBookmark(a: Bookmark, b: Bookmark): boolean {
  if (a === b) return true;
  if (a.id !== b.id || a.title !== b.title || a.url !== b.url || a.folder !== b.folder) return false;
  return a.tags.length === b.tags.length && a.tags.every((tag, i) => tag === b.tags[i]);
}
