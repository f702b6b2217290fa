import type { Bookmark, FolderPath } from './types';

// Records are replaced, never changed in place, so each record's text is made once and an
// edit re-serialises only the records it replaced.
const recordTexts = new WeakMap<Bookmark, string>();

function recordText(bookmark: Bookmark): string {
  // Only objects can be kept by identity; anything else is written as an array would write it.
  if (typeof bookmark !== 'object' || bookmark === null) return JSON.stringify(bookmark) ?? 'null';
  let text = recordTexts.get(bookmark);
  if (text === undefined) {
    text = JSON.stringify(bookmark);
    recordTexts.set(bookmark, text);
  }
  return text;
}

/** The stored form of the bookmark list: exactly what JSON.stringify makes of it. */
export function bookmarkListText(bookmarks: readonly Bookmark[]): string {
  const parts = new Array<string>(bookmarks.length);
  for (let i = 0; i < bookmarks.length; i++) parts[i] = recordText(bookmarks[i]);
  return `[${parts.join(',')}]`;
}

export function folderListText(folders: readonly FolderPath[]): string {
  return JSON.stringify(folders);
}
