import type { Bookmark } from '../store';

export interface BookmarkFilters {
  search: string;
  /** `null` means no folder filter; "" chooses the unsorted bookmarks. */
  folder: string | null;
  tag: string | null;
}

// A text field's value never holds a line feed, so joining the lower-cased
// fields with one cannot create a match that spans two of them.
const FIELD_JOINER = '\n';

// Records are replaced, never changed in place, so a record's search text is computed once.
const searchTexts = new WeakMap<Bookmark, string>();

function lowerFields(bookmark: Bookmark): string[] {
  return [bookmark.title.toLowerCase(), bookmark.url.toLowerCase(), ...bookmark.tags.map((t) => t.toLowerCase())];
}

export function searchTextOf(bookmark: Bookmark): string {
  let text = searchTexts.get(bookmark);
  if (text === undefined) {
    text = lowerFields(bookmark).join(FIELD_JOINER);
    searchTexts.set(bookmark, text);
  }
  return text;
}

function matchesSearch(bookmark: Bookmark, needle: string): boolean {
  if (needle.includes(FIELD_JOINER)) return lowerFields(bookmark).some((field) => field.includes(needle));
  return searchTextOf(bookmark).includes(needle);
}

export function isFiltering(filters: BookmarkFilters): boolean {
  return filters.search !== '' || filters.folder !== null || filters.tag !== null;
}

/** The shown list: library order, search (untrimmed, case-folded), then exact folder and tag. */
export function filterBookmarks(bookmarks: readonly Bookmark[], filters: BookmarkFilters): readonly Bookmark[] {
  if (!isFiltering(filters)) return bookmarks;
  const needle = filters.search.toLowerCase();
  const { folder, tag } = filters;
  return bookmarks.filter(
    (b) =>
      (needle === '' || matchesSearch(b, needle)) &&
      (folder === null || b.folder === folder) &&
      (tag === null || b.tags.includes(tag)),
  );
}
