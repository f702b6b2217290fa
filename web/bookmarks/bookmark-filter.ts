import type { Bookmark } from '../store';
import { agreeingEnds } from '../store/record-diff';

export interface BookmarkFilters {
  search: string;
  /** `null` means no folder filter; "" chooses the unsorted bookmarks. */
  folder: string | null;
  tag: string | null;
}

/** The lower-cased search text of every bookmark of one library, by place. */
export interface SearchIndex {
  bookmarks: readonly Bookmark[];
  texts: readonly string[];
}

/** The shown list with what it took to find it, so that a longer search can look only inside it. */
export interface ShownList {
  index: SearchIndex;
  filters: BookmarkFilters;
  /** Places in the library of the shown bookmarks; null when nothing filters. */
  places: readonly number[] | null;
  bookmarks: readonly Bookmark[];
}

// A text field's value never holds a line feed, so joining the lower-cased
// fields with one cannot create a match that spans two of them.
const FIELD_JOINER = '\n';

// Records are replaced, never changed in place, so a record's search text is computed once.
const searchTexts = new WeakMap<Bookmark, string>();
const indexes = new WeakMap<readonly Bookmark[], SearchIndex>();

function lowerFields(bookmark: Bookmark): string[] {
  return [bookmark.title.toLowerCase(), bookmark.url.toLowerCase(), ...bookmark.tags.map((t) => t.toLowerCase())];
}

function searchTextOf(bookmark: Bookmark): string {
  let text = searchTexts.get(bookmark);
  if (text === undefined) {
    text = lowerFields(bookmark).join(FIELD_JOINER);
    searchTexts.set(bookmark, text);
  }
  return text;
}

let latestIndex: SearchIndex | undefined;

/**
 * Built once per library list. The list after the last one indexed takes the texts of the
 * places where the two still agree, at the front and at the back, and looks up only the rest.
 */
export function searchIndexFor(bookmarks: readonly Bookmark[]): SearchIndex {
  let index = indexes.get(bookmarks);
  if (index === undefined) {
    index = { bookmarks, texts: textsAfterEdit(latestIndex, bookmarks) };
    indexes.set(bookmarks, index);
    latestIndex = index;
  }
  return index;
}

function textsAfterEdit(previous: SearchIndex | undefined, bookmarks: readonly Bookmark[]): string[] {
  if (previous === undefined) return bookmarks.map(searchTextOf);
  const { start, beforeEnd, afterEnd } = agreeingEnds(previous.bookmarks, bookmarks);
  const changed: string[] = [];
  for (let i = start; i < afterEnd; i++) changed.push(searchTextOf(bookmarks[i]));
  return previous.texts.slice(0, start).concat(changed, previous.texts.slice(beforeEnd));
}

export function isFiltering(filters: BookmarkFilters): boolean {
  return filters.search !== '' || filters.folder !== null || filters.tag !== null;
}

// Every bookmark that holds the longer search also holds the shorter one it contains.
function narrows(previous: ShownList | undefined, index: SearchIndex, filters: BookmarkFilters): previous is ShownList {
  return (
    previous !== undefined &&
    previous.index === index &&
    previous.filters.folder === filters.folder &&
    previous.filters.tag === filters.tag &&
    filters.search.toLowerCase().includes(previous.filters.search.toLowerCase())
  );
}

/**
 * The shown list: library order, search (untrimmed, case-folded, in title, address or a tag),
 * then exact folder and tag. `previous` only saves work; the result does not depend on it.
 */
export function findShown(index: SearchIndex, filters: BookmarkFilters, previous?: ShownList): ShownList {
  const all = index.bookmarks;
  if (!isFiltering(filters)) return { index, filters, places: null, bookmarks: all };
  const needle = filters.search.toLowerCase();
  const { folder, tag } = filters;
  const { texts } = index;
  const matches =
    needle === ''
      ? () => true
      : needle.includes(FIELD_JOINER)
        ? (i: number) => lowerFields(all[i]).some((field) => field.includes(needle))
        : (i: number) => texts[i].includes(needle);
  const candidates = narrows(previous, index, filters) ? previous.places : null;
  const count = candidates === null ? all.length : candidates.length;
  const places: number[] = [];
  const shown: Bookmark[] = [];
  if (folder === null && tag === null && !needle.includes(FIELD_JOINER)) {
    // The common case, a search alone, in one tight loop.
    for (let k = 0; k < count; k += 1) {
      const i = candidates === null ? k : candidates[k];
      if (texts[i].includes(needle)) {
        places.push(i);
        shown.push(all[i]);
      }
    }
  } else {
    for (let k = 0; k < count; k += 1) {
      const i = candidates === null ? k : candidates[k];
      const b = all[i];
      if ((folder === null || b.folder === folder) && (tag === null || b.tags.includes(tag)) && matches(i)) {
        places.push(i);
        shown.push(b);
      }
    }
  }
  return { index, filters, places, bookmarks: shown };
}
