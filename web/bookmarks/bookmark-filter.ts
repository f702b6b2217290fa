import type { Bookmark } from '../store';
import { changesBetween } from '../store/record-changes';
import { plainPath } from '../store/folder-path';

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

/** The shown list with what it took to find it, so that a search that holds this one looks only among what it found. */
export interface ShownList {
  index: SearchIndex;
  filters: BookmarkFilters;
  /** Places in the library of the shown bookmarks. */
  places: Int32Array;
  /** Where the search first stands in each shown bookmark's text, in the joined texts; null for no search. */
  firstAt: Int32Array | null;
  /** The result this one narrowed, so that deleting a character finds it again. */
  shorter: ShownList | undefined;
  bookmarks: readonly Bookmark[];
}

// The lower-cased fields of a bookmark are joined by FIELD_JOINER into its text, and every text
// of a library into one string, each followed by RECORD_END, with the place where each starts
// (and one more, the string's end): one native search then runs across them all instead of a
// call per bookmark. A needle holding either mark is checked against the fields themselves.
const FIELD_JOINER = '\n';
const RECORD_END = '\u0000';
interface JoinedTexts {
  text: string;
  starts: Int32Array;
}
const joinedTexts = new WeakMap<readonly string[], JoinedTexts>();

// Texts joined between two steps of `joinSteps`.
const TEXTS_PER_STEP = 4000;

// Joins a few thousand texts a step; once the steps have run, `joinedTexts` holds the whole.
function* joinSteps(texts: readonly string[]): Generator<void, void, void> {
  if (joinedTexts.has(texts)) return;
  const starts = new Int32Array(texts.length + 1);
  const chunks: string[] = [];
  let at = 0;
  for (let from = 0; from < texts.length; from += TEXTS_PER_STEP) {
    const to = Math.min(texts.length, from + TEXTS_PER_STEP);
    for (let i = from; i < to; i += 1) {
      starts[i] = at;
      at += texts[i].length + RECORD_END.length;
    }
    // Each chunk ends with its closing mark, so one last join of the chunks is the whole.
    chunks.push(texts.slice(from, to).concat('').join(RECORD_END));
    yield;
  }
  starts[texts.length] = at;
  // Made meanwhile by a search: that one stands.
  if (joinedTexts.has(texts)) return;
  // One join of flat parts: a text added after a join leaves a rope that the first search then
  // flattens, tens of ms on its keystroke.
  joinedTexts.set(texts, { text: chunks.join(''), starts });
}

function joinedTextsOf(texts: readonly string[]): JoinedTexts {
  for (const _ of joinSteps(texts));
  return joinedTexts.get(texts)!;
}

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
  // The texts of runs kept as they were are copied whole; only the other places are looked up.
  const pieces: (readonly string[])[] = [];
  let next = 0;
  const lookUpTo = (end: number) => {
    if (end > next) pieces.push(bookmarks.slice(next, end).map(searchTextOf));
  };
  for (const run of changesBetween(previous.bookmarks, bookmarks).kept) {
    lookUpTo(run.to);
    pieces.push(previous.texts.slice(run.from, run.from + run.length));
    next = run.to + run.length;
  }
  lookUpTo(bookmarks.length);
  return pieces.length === 1 ? (pieces[0] as string[]) : ([] as string[]).concat(...pieces);
}

/**
 * Builds ahead, a step at a time, what the first search of this index would otherwise build on
 * the keystroke.
 */
export function* searchPreparation(index: SearchIndex): Generator<void, void, void> {
  yield* joinSteps(index.texts);
}

export function isFiltering(filters: BookmarkFilters): boolean {
  return filters.search !== '' || filters.folder !== null || filters.tag !== null;
}

const sameFilters = (a: BookmarkFilters, b: BookmarkFilters) => a.search === b.search && a.folder === b.folder && a.tag === b.tag;

/**
 * Whether `needle` stands in `text` at `at`, its first `known` characters known to: most finds of
 * a search grown at its end stand where the shorter one did, and only the new characters are compared.
 */
function standsAt(text: string, needle: string, at: number, known: number): boolean {
  for (let j = known; j < needle.length; j += 1) if (text.charCodeAt(at + j) !== needle.charCodeAt(j)) return false;
  return true;
}

// Results kept back along what each narrowed: enough for a word typed and deleted again. Kept
// for the keystroke's script and layout in a large library, which a deleted character searched
// afresh would take several times over.
const SHORTER_KEPT = 24;

function keptResult(previous: ShownList | undefined, index: SearchIndex, filters: BookmarkFilters): ShownList | undefined {
  for (let kept = previous; kept !== undefined && kept.index === index; kept = kept.shorter) if (sameFilters(kept.filters, filters)) return kept;
  return undefined;
}

function chainedTo(previous: ShownList): ShownList {
  let depth = 0;
  for (let kept: ShownList | undefined = previous; kept !== undefined; kept = kept.shorter) {
    if (++depth === SHORTER_KEPT) {
      kept.shorter = undefined;
      break;
    }
  }
  return previous;
}

function sameList<T>(a: readonly T[], b: readonly T[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * The shown list: library order, search (untrimmed, case-folded, in title, address or a tag),
 * then exact folder and tag. `previous` only saves work; the result does not depend on it.
 */
export function findShown(index: SearchIndex, filters: BookmarkFilters, previous?: ShownList): ShownList {
  const all = index.bookmarks;
  if (!isFiltering(filters)) return { index, filters, places: new Int32Array(0), firstAt: null, shorter: undefined, bookmarks: all };
  const kept = keptResult(previous, index, filters);
  if (kept !== undefined) return kept;
  const needle = filters.search.toLowerCase();
  const { folder, tag } = filters;
  // A folder is chosen whatever blanks its texts hold around "/".
  const plainFolder = folder === null ? null : plainPath(folder);
  const filtering = folder !== null || tag !== null;
  const chosen = (b: Bookmark) => (folder === null || b.folder === folder || plainPath(b.folder) === plainFolder) && (tag === null || b.tags.includes(tag));
  const acrossFields = needle.includes(FIELD_JOINER) || needle.includes(RECORD_END);

  // Every bookmark that holds this search holds a shorter one it contains: only the bookmarks
  // that one found are looked at, each from where the shorter search first stood in it, less
  // the place of the shorter one in this.
  const shorter = previous !== undefined && previous.index === index && previous.filters.folder === folder && previous.filters.tag === tag ? previous.filters.search.toLowerCase() : null;
  const narrowed = previous !== undefined && shorter !== null && isFiltering(previous.filters) && needle.includes(shorter);
  const candidates = narrowed ? previous.places : null;
  const firstBefore = narrowed ? previous.firstAt : null;
  const shift = narrowed ? needle.indexOf(shorter) : 0;
  const shorterLength = narrowed ? shorter.length : 0;
  const count = candidates === null ? all.length : candidates.length;

  const places = new Int32Array(count);
  const firstAt = needle === '' ? null : new Int32Array(count);
  let found = 0;
  // Whether any first place differs from the one the shorter search found.
  let moved = false;
  if (firstAt === null) {
    for (let k = 0; k < count; k += 1) {
      const place = candidates === null ? k : candidates[k];
      if (!filtering || chosen(all[place])) places[found++] = place;
    }
  } else {
    const { text, starts } = joinedTextsOf(index.texts);
    // Where the search may first stand in the k-th bookmark looked at.
    const fromOf = (k: number) => {
      const start = starts[candidates === null ? k : candidates[k]];
      return firstBefore === null ? start : Math.max(start, firstBefore[k] - shift);
    };
    let k = 0;
    let from = count > 0 ? fromOf(0) : 0;
    while (k < count) {
      const known = firstBefore !== null && shift === 0 && from === firstBefore[k] ? shorterLength : 0;
      const at = firstBefore !== null && standsAt(text, needle, from, known) ? from : text.indexOf(needle, from);
      if (at === -1) break;
      // The bookmark that holds it, or the first one looked at after it.
      let place = candidates === null ? k : candidates[k];
      while (starts[place + 1] <= at && ++k < count) place = candidates === null ? k : candidates[k];
      if (k === count) break;
      if (at < starts[place]) {
        from = fromOf(k);
        continue;
      }
      if (acrossFields && !lowerFields(all[place]).some((field) => field.includes(needle))) {
        from = at + 1;
        continue;
      }
      if (!filtering || chosen(all[place])) {
        if (firstBefore === null || at !== firstBefore[k]) moved = true;
        places[found] = place;
        firstAt[found] = at;
        found += 1;
      }
      k += 1;
      if (k < count) from = fromOf(k);
    }
  }
  const shorterResult = narrowed ? chainedTo(previous) : undefined;
  // A search that found all the shorter one found shares its lists: the same bookmarks then show
  // as the same list, which what draws it sees no change in. A result's lists are never written
  // once it is made.
  if (shorterResult !== undefined && found === count) {
    return { index, filters, places: shorterResult.places, firstAt: moved || firstAt === null ? firstAt : shorterResult.firstAt, shorter: shorterResult, bookmarks: shorterResult.bookmarks };
  }
  // Everything shown is the library itself, and a result equal to the last one is that one.
  let bookmarks: readonly Bookmark[];
  if (found === all.length) bookmarks = all;
  else {
    const shown = new Array<Bookmark>(found);
    for (let k = 0; k < found; k += 1) shown[k] = all[places[k]];
    bookmarks = previous !== undefined && sameList(previous.bookmarks, shown) ? previous.bookmarks : shown;
  }
  return { index, filters, places: places.subarray(0, found), firstAt: firstAt?.subarray(0, found) ?? null, shorter: shorterResult, bookmarks };
}
