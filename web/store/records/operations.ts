import { withDistinctIds } from './distinct-ids';
import { firstLevel, isInside, joinPath, lastLevel, moverTo, parentPath, plainPath, sameFolderAs, samePath, subtreeOf } from './folder-path';
import type { RecordsById } from './records-by-id';
import type { Bookmark, BookmarkUpdate, FolderPath, LibraryState, MovePosition } from './types';

// Every operation returns the same state object when nothing changed, and a new list
// object for each list it replaced: the store writes a list exactly when its identity changes.

export function emptyLibrary(): LibraryState {
  return { bookmarks: [], folders: [] };
}

// Paths that differ only in the blanks around a "/" name one folder, which the list holds once.
export function addFolders(state: LibraryState, paths: readonly FolderPath[]): LibraryState {
  // Texts met before are answered at once: an AI run names a few folders for every record.
  const met = new Set<FolderPath>(state.folders);
  met.add('');
  const known = new Set<FolderPath>();
  for (const folder of state.folders) known.add(plainPath(folder));
  const taken: FolderPath[] = [];
  for (const path of paths) {
    if (met.has(path)) continue;
    met.add(path);
    const plain = plainPath(path);
    if (known.has(plain)) continue;
    known.add(plain);
    taken.push(path);
  }
  if (taken.length === 0) return state;
  return { ...state, folders: [...state.folders, ...taken] };
}

// Only addresses already in the library count: duplicates within one import are all kept.
function newAddresses(library: readonly Bookmark[], given: readonly Bookmark[]): Bookmark[] {
  const known = new Set<string>();
  for (const bookmark of library) known.add(bookmark.url);
  return given.filter((bookmark) => !known.has(bookmark.url));
}

function heldIds(library: readonly Bookmark[], byId?: RecordsById<Bookmark>): (id: string) => boolean {
  if (byId !== undefined) return (id) => byId(id).length > 0;
  const ids = new Set<string>();
  for (const bookmark of library) ids.add(bookmark.id);
  return (id) => ids.has(id);
}

/** `byId`, the records by id of `state.bookmarks` where known, spares an index of every id the library holds. */
export function addBookmarks(state: LibraryState, given: readonly Bookmark[], byId?: RecordsById<Bookmark>): LibraryState {
  const library = state.bookmarks;
  // An empty library (a first import, a replace) holds no address and no id to check against.
  const empty = library.length === 0;
  // Every operation by id must reach one record: an id the library or the import already holds is replaced.
  const taken = withDistinctIds(empty ? given : newAddresses(library, given), empty ? undefined : heldIds(library, byId));
  return addFolders({ ...state, bookmarks: library.concat(taken) }, given.map((b) => b.folder));
}

export function updateBookmark(state: LibraryState, id: string, patch: Partial<Bookmark>): LibraryState {
  const carried = Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== undefined));
  const bookmarks = state.bookmarks.map((b) => (b.id === id ? { ...b, ...carried } : b));
  const next = { ...state, bookmarks };
  return typeof patch.folder === 'string' && patch.folder !== '' ? addFolders(next, [patch.folder]) : next;
}

/** Each id's last update, applied to every record of the id; the records' places stay. */
export function updateBookmarks(state: LibraryState, updates: readonly BookmarkUpdate[]): LibraryState {
  const folders: FolderPath[] = [];
  const latest = new Map<string, BookmarkUpdate>();
  for (const update of updates) {
    if (update.folder != null && update.folder !== '') folders.push(update.folder);
    latest.set(update.id, update);
  }
  const all = state.bookmarks;
  // Replaced even when no record matched, as every update of the library is written.
  const bookmarks = all.slice();
  if (latest.size > 0) {
    for (let i = 0; i < all.length; i++) {
      const update = latest.get(all[i].id);
      if (update !== undefined) bookmarks[i] = patched(all[i], update);
    }
  }
  return addFolders({ ...state, bookmarks }, folders);
}

// Made in one literal, as setting the members one by one on a copy is slower than the copy. A member
// the record never had stays absent, as it is stored.
function patched(bookmark: Bookmark, update: BookmarkUpdate): Bookmark {
  const title = update.title ?? bookmark.title;
  const tags = update.tags ?? bookmark.tags;
  const folder = update.folder ?? bookmark.folder;
  const isOrganized = update.isOrganized ?? bookmark.isOrganized;
  return isOrganized === undefined ? { ...bookmark, title, tags, folder } : { ...bookmark, title, tags, folder, isOrganized };
}

/**
 * Every record of the ids, in one pass over the list however many go; the same state when none
 * is held. `byId`, the records by id of `state.bookmarks` where known, lets their places be found
 * by identity alone, which the engines do natively over the bare list.
 */
export function removeBookmarks(state: LibraryState, ids: readonly string[], byId?: RecordsById<Bookmark>): LibraryState {
  if (ids.length === 0) return state;
  const all = state.bookmarks;
  const places = byId && placesOf(all, ids, byId);
  if (places != null) {
    if (places.length === 0) return state;
    // The stretches between the places, copied as they stand.
    const bookmarks = new Array<Bookmark>(all.length - places.length);
    let to = 0;
    let from = 0;
    for (const place of places) {
      for (let i = from; i < place; i++) bookmarks[to++] = all[i];
      from = place + 1;
    }
    for (let i = from; i < all.length; i++) bookmarks[to++] = all[i];
    return { ...state, bookmarks };
  }
  const gone = new Set(ids);
  const bookmarks = all.filter((b) => !gone.has(b.id));
  return bookmarks.length === all.length ? state : { ...state, bookmarks };
}

/**
 * The places of the ids' records in rising order, found by identity from the last place found:
 * one walk of the list while the ids come in library order, as a merge's do. Null otherwise,
 * when they are better found by reading every record.
 */
function placesOf(all: readonly Bookmark[], ids: readonly string[], byId: RecordsById<Bookmark>): number[] | null {
  const places: number[] = [];
  let from = 0;
  for (const id of ids) {
    const records = byId(id);
    for (let k = 0; k < records.length; k++) {
      const at = all.indexOf(records[k], from);
      // A record behind the last place found: the ids are out of order, or one is named twice.
      if (at < 0) return null;
      places.push(at);
      from = at + 1;
    }
  }
  return places;
}

/** `byId` as in removeBookmarks. */
export function removeBookmark(state: LibraryState, id: string, byId?: RecordsById<Bookmark>): LibraryState {
  const all = state.bookmarks;
  const records = byId?.(id);
  if (records !== undefined && records.length === 1) {
    // Found by identity over the bare list, without reading any record.
    const at = all.indexOf(records[0]);
    if (at >= 0 && all.indexOf(records[0], at + 1) < 0) return { ...state, bookmarks: all.toSpliced(at, 1) };
  }
  // One pass that only compares; the usual single copy is then cut out by one native copy of
  // the rest, which costs less than a new list built record by record.
  let first = -1;
  let copies = 0;
  for (let i = 0; i < all.length; i++) {
    if (all[i].id !== id) continue;
    if (first < 0) first = i;
    copies++;
  }
  if (copies > 1) return { ...state, bookmarks: all.filter((b) => b.id !== id) };
  return { ...state, bookmarks: first < 0 ? all.slice() : all.toSpliced(first, 1) };
}

export function moveBookmark(
  state: LibraryState,
  id: string,
  targetFolder: FolderPath,
  anchorId: string | null | undefined,
  position: MovePosition,
  byId?: RecordsById<Bookmark>,
): LibraryState {
  const all = state.bookmarks;
  // Found by identity where the id names one record: no record is read.
  const only = (key: string, list: readonly Bookmark[]) => {
    const records = byId?.(key);
    return records?.length === 1 ? list.indexOf(records[0]) : list.findIndex((b) => b.id === key);
  };
  const from = only(id, all);
  if (from < 0 || anchorId === id) return addFolders(state, [targetFolder]);
  const found = all[from];

  // Whole slices around the copies of the id, as in removeBookmark: a drop in a large library stays cheap.
  const rest = removeBookmark(state, id, byId).bookmarks;
  let place = anchorId == null ? -1 : only(anchorId, rest);
  if (place >= 0) {
    if (position === 'after') place += 1;
  } else {
    place = rest.length;
    const inTarget = sameFolderAs(targetFolder);
    for (let i = rest.length - 1; i >= 0; i--) {
      if (inTarget(rest[i].folder)) {
        place = i + 1;
        break;
      }
    }
  }
  // With one copy of the id, every other record keeps its place exactly when it goes back where it was.
  const sameFolder = samePath(found.folder, targetFolder);
  const unchanged = sameFolder && rest.length === all.length - 1 && place === from;
  const next = unchanged ? state : { ...state, bookmarks: rest };
  // A record reordered within its folder keeps the folder text it has.
  if (!unchanged) rest.splice(place, 0, sameFolder ? found : { ...found, folder: targetFolder });
  // A folder the list already holds needs no index of the whole list.
  return targetFolder === '' || state.folders.includes(targetFolder) ? next : addFolders(next, [targetFolder]);
}

export interface FolderMove {
  state: LibraryState;
  /** The source's new path, or null when nothing changed. */
  newPath: FolderPath | null;
}

/** What a folder move does to the folder list, told before any record is touched. */
export interface FolderMovePlan {
  folders: FolderPath[];
  newPath: FolderPath;
  /** Where the moved folder's paths begin in `folders`: they stand together. */
  movedAt: number;
  /** How many of them there are. */
  movedCount: number;
}

/**
 * The folder list and new path of `moveFolder`, or null where it changes nothing.
 * `recordFolders`, the folder values records hold (at least those the list lacks), spares a look
 * at every record when known.
 */
export function planFolderMove(
  state: LibraryState,
  source: FolderPath,
  target: FolderPath,
  position: MovePosition,
  recordFolders?: readonly FolderPath[],
): FolderMovePlan | null {
  if (source === '' || target === '' || samePath(target, source) || isInside(target, source)) return null;

  const moved: FolderPath[] = [];
  const remaining: FolderPath[] = [];
  const inSource = subtreeOf(source);
  for (const folder of state.folders) (inSource(folder) ? moved : remaining).push(folder);
  if (moved.length === 0) return null;

  const newPath = freePath(state, source, position === 'into' ? plainPath(target) : parentPath(target), recordFolders);
  // Under its own name the moved paths keep their texts; renamed, they are written with bare "/".
  const renamed = newPath !== plainPath(source);
  const place = insertionPlace(remaining, target, position);
  const folders = [...remaining.slice(0, place), ...(renamed ? moved.map(moverTo(source, newPath)) : moved), ...remaining.slice(place)];
  // Kept in place and under its own name: the records stay too, so nothing changes.
  if (!renamed && folders.every((f, i) => f === state.folders[i])) return null;
  return { folders, newPath, movedAt: place, movedCount: moved.length };
}

/**
 * `recordFolders`, every folder value the records hold (once each will do), spares looking at
 * every record to find the names taken and the records that move.
 */
export function moveFolder(
  state: LibraryState,
  source: FolderPath,
  target: FolderPath,
  position: MovePosition,
  recordFolders?: readonly FolderPath[],
): FolderMove {
  const plan = planFolderMove(state, source, target, position, recordFolders);
  if (plan === null) return { state, newPath: null };
  const { folders, newPath } = plan;
  const renamed = newPath !== plainPath(source);

  // Only the records in the subtree are copied; every other record keeps its object, and the
  // list keeps its identity when none moved, so it is not written again.
  let bookmarks = state.bookmarks;
  const inSource = subtreeOf(source);
  const moving = recordFolders === undefined ? undefined : new Set(recordFolders.filter(inSource));
  if (renamed && moving?.size !== 0) {
    const all = state.bookmarks;
    const moved = moverTo(source, newPath);
    for (let i = 0; i < all.length; i++) {
      const b = all[i];
      if (moving === undefined ? !inSource(b.folder) : !moving.has(b.folder)) continue;
      if (bookmarks === all) bookmarks = all.slice();
      bookmarks[i] = { ...b, folder: moved(b.folder) };
    }
  }
  return { state: { ...state, bookmarks, folders }, newPath };
}

/** The source's path under its new parent, numbered "Docs (2)", "Docs (3)" … while taken. */
function freePath(state: LibraryState, source: FolderPath, parent: FolderPath, recordFolders: readonly FolderPath[] | undefined): FolderPath {
  const level = lastLevel(source);
  const first = joinPath(parent, level);
  // Every name tried begins with the first one: only those can be taken.
  const taken = new Set<FolderPath>();
  const head = firstLevel(first);
  const note = (folder: FolderPath) => {
    if (!folder.startsWith(head)) return;
    const plain = plainPath(folder);
    if (plain.startsWith(first)) taken.add(plain);
  };
  for (const folder of state.folders) note(folder);
  if (recordFolders !== undefined) {
    for (const folder of recordFolders) note(folder);
  } else {
    for (const b of state.bookmarks) if (b.folder !== '') note(b.folder);
  }
  const own = plainPath(source);
  let path = first;
  for (let n = 2; path !== own && taken.has(path); n++) path = joinPath(parent, `${level} (${n})`);
  return path;
}

function insertionPlace(remaining: readonly FolderPath[], target: FolderPath, position: MovePosition): number {
  const at = remaining.findIndex(sameFolderAs(target));
  // A target that exists only as a level of longer paths has no entry to stand beside.
  if (at < 0) return remaining.length;
  if (position === 'before') return at;
  let place = at + 1;
  while (place < remaining.length && isInside(remaining[place], target)) place++;
  return place;
}
