import type { Bookmark } from '../store';
import { changesBetween, plainPath } from '../store/records';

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
  places: Int32Array | null;
  /**
   * For a search alone: where the search text first stands in each shown bookmark's text, as a
   * place in the joined texts, so that typing one more character checks only that place.
   */
  firstAt: Int32Array | null;
  /** The result this one narrowed, kept so that deleting a character finds it again. */
  shorter: ShownList | undefined;
  bookmarks: readonly Bookmark[];
}

// A text field's value never holds a line feed, so joining the lower-cased
// fields with one cannot create a match that spans two of them.
const FIELD_JOINER = '\n';

// Every search text of a library in one string, each followed by RECORD_END, with the place
// where each starts (and one more, the string's end): a single native search then runs across
// them all instead of a call per bookmark. A match never spans two texts, as no needle searched
// this way holds RECORD_END.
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

// Below this share of the library, the last result's bookmarks are searched one by one.
const NARROW_SHARE = 1 / 8;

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
  // The texts of runs kept as they were are taken as they stand; only the other places are looked up.
  const texts: string[] = [];
  for (const run of changesBetween(previous.bookmarks, bookmarks).kept) {
    for (let i = texts.length; i < run.to; i++) texts.push(searchTextOf(bookmarks[i]));
    for (let i = run.from; i < run.from + run.length; i++) texts.push(previous.texts[i]);
  }
  for (let i = texts.length; i < bookmarks.length; i++) texts.push(searchTextOf(bookmarks[i]));
  return texts;
}

/**
 * Builds ahead, a step at a time, what the first search of this index would otherwise build on
 * the keystroke.
 */
export function* searchPreparation(index: SearchIndex): Generator<void, void, void> {
  makeRoom(index.texts.length);
  yield* joinSteps(index.texts);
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

const sameFilters = (a: BookmarkFilters, b: BookmarkFilters) => a.search === b.search && a.folder === b.folder && a.tag === b.tag;

// How many shorter results a result keeps: enough for a word typed and deleted again.
const SHORTER_KEPT = 24;

/** A result of a shorter form of the same search, back along what the last one narrowed. */
function keptResult(previous: ShownList | undefined, index: SearchIndex, filters: BookmarkFilters): ShownList | undefined {
  for (let kept = previous; kept !== undefined && kept.index === index; kept = kept.shorter) {
    if (sameFilters(kept.filters, filters)) return kept;
  }
  return undefined;
}

function chainedTo(previous: ShownList): ShownList {
  let depth = 0;
  for (let kept: ShownList | undefined = previous; kept !== undefined; kept = kept.shorter) {
    depth += 1;
    if (depth === SHORTER_KEPT) {
      kept.shorter = undefined;
      break;
    }
  }
  return previous;
}

// Found places are written here first and copied out at their final length, so a search of a
// long library allocates its result once instead of growing lists and leaving them to the collector.
// A result's own lists are never written after it is made, so a later result may share them.
let foundPlaces = new Int32Array(0);
let foundAt = new Int32Array(0);

function makeRoom(count: number): void {
  if (foundPlaces.length < count) {
    foundPlaces = new Int32Array(count);
    foundAt = new Int32Array(count);
  }
}

// The search alone across the joined texts, one native search per match. Answers the count found.
function searchJoined(joined: JoinedTexts, needle: string): number {
  const { text, starts } = joined;
  let found = 0;
  let place = 0;
  for (let at = text.indexOf(needle); at !== -1; at = text.indexOf(needle, starts[place])) {
    while (starts[place + 1] <= at) place += 1;
    foundPlaces[found] = place;
    foundAt[found] = at;
    found += 1;
    place += 1;
  }
  return found;
}

/**
 * The search grown at its end, among what the shorter one found: its first place in a bookmark
 * is at or after where the shorter one first stood, most often right there. Answers the count
 * found and whether any first place moved.
 */
function searchGrown(
  joined: JoinedTexts,
  texts: readonly string[],
  needle: string,
  from: number,
  candidates: Int32Array,
  before: Int32Array,
): { found: number; moved: boolean } {
  const { text, starts } = joined;
  let found = 0;
  let moved = false;
  for (let k = 0; k < candidates.length; k += 1) {
    const place = candidates[k];
    let at = before[k];
    let j = from;
    while (j < needle.length && text.charCodeAt(at + j) === needle.charCodeAt(j)) j += 1;
    if (j < needle.length) {
      // Looked for in this bookmark's own text: in the joined one a miss would run on to its end.
      const later = texts[place].indexOf(needle, at + 1 - starts[place]);
      if (later === -1) continue;
      at = starts[place] + later;
      moved = true;
    }
    foundPlaces[found] = place;
    foundAt[found] = at;
    found += 1;
  }
  return { found, moved };
}

/**
 * The shown list: library order, search (untrimmed, case-folded, in title, address or a tag),
 * then exact folder and tag. `previous` only saves work; the result does not depend on it.
 * Three searches, the kept results and the shared lists stay for one figure: a search
 * keystroke's script and layout in a large library.
 */
export function findShown(index: SearchIndex, filters: BookmarkFilters, previous?: ShownList): ShownList {
  const all = index.bookmarks;
  if (!isFiltering(filters)) return { index, filters, places: null, firstAt: null, shorter: undefined, bookmarks: all };
  const kept = keptResult(previous, index, filters);
  if (kept !== undefined) return kept;
  const needle = filters.search.toLowerCase();
  const { folder, tag } = filters;
  // A folder is chosen whatever blanks its texts hold around "/".
  const plainFolder = folder === null ? null : plainPath(folder);
  const { texts } = index;
  const narrowing = narrows(previous, index, filters);
  const candidates = narrowing ? previous.places : null;
  const searchAlone = folder === null && tag === null && !needle.includes(FIELD_JOINER) && !needle.includes(RECORD_END);
  const shorterNeedle = narrowing ? previous.filters.search.toLowerCase() : '';
  makeRoom(all.length);
  let found = 0;
  let located = true;
  let moved = true;
  if (searchAlone && candidates !== null && previous!.firstAt !== null && shorterNeedle !== '' && needle.startsWith(shorterNeedle)) {
    ({ found, moved } = searchGrown(joinedTextsOf(texts), texts, needle, shorterNeedle.length, candidates, previous!.firstAt));
  } else if (searchAlone && (candidates === null || candidates.length > all.length * NARROW_SHARE)) {
    found = searchJoined(joinedTextsOf(texts), needle);
  } else {
    located = false;
    const matches =
      needle === ''
        ? () => true
        : needle.includes(FIELD_JOINER)
          ? (i: number) => lowerFields(all[i]).some((field) => field.includes(needle))
          : (i: number) => texts[i].includes(needle);
    const count = candidates === null ? all.length : candidates.length;
    for (let k = 0; k < count; k += 1) {
      const i = candidates === null ? k : candidates[k];
      const b = all[i];
      if ((folder === null || b.folder === folder || plainPath(b.folder) === plainFolder) && (tag === null || b.tags.includes(tag)) && matches(i)) {
        foundPlaces[found] = i;
        found += 1;
      }
    }
  }
  // A narrowed search finds only what the shorter one found: as many found means the same ones.
  // Their lists are shared then, not copied: a copy can cost more than the search, and the
  // unchanged shown list is one that whatever draws it sees no change in.
  const sameAsShorter = candidates !== null && found === candidates.length;
  const places = sameAsShorter ? candidates : foundPlaces.slice(0, found);
  let bookmarks = all;
  if (sameAsShorter) bookmarks = previous!.bookmarks;
  // Everything shown is the library itself, so that what draws it sees no change.
  else if (found !== all.length) {
    const shown = new Array<Bookmark>(found);
    for (let k = 0; k < found; k += 1) shown[k] = all[places[k]];
    bookmarks = shown;
  }
  let firstAt: Int32Array | null = null;
  if (located) firstAt = sameAsShorter && !moved ? previous!.firstAt : foundAt.slice(0, found);
  return {
    index,
    filters,
    places,
    firstAt,
    shorter: narrowing ? chainedTo(previous) : undefined,
    bookmarks,
  };
}
