import { withDistinctIds } from '../records/distinct-ids';
import { FolderDepthCuts, plainPath } from '../records/folder-path';
import { BOOKMARKS_PARSE_ERROR, FOLDERS_PARSE_ERROR } from '../messages';
import { BOOKMARKS_KEY, FOLDERS_KEY, type ListKey } from './storage-keys';
import { AI_PROVIDER_IDS, DEFAULT_AI_PROVIDER } from '../records/types';
import type { AiProviderId, Bookmark, FolderPath, LibraryState } from '../records/types';

/** The stored texts, null where a key is absent. */
export interface StoredTexts {
  bookmarks: string | null;
  folders: string | null;
  aiProvider: string | null;
  aiModel: string | null;
}

export interface LoadedLibrary extends LibraryState {
  aiProvider: AiProviderId;
  aiModel: string;
  /**
   * The lists whose stored text cannot be taken as it stands (no JSON, no list, or entries the
   * reading rules leave out); the first write-back would replace that text.
   */
  unreadable: ListKey[];
  /** How many entries of each stored list the reading rules left out. */
  leftOut: Record<ListKey, number>;
  /** How many folder paths of each stored list were cut to the folder depth. */
  foldersCut: Record<ListKey, number>;
  /** The lists whose stored text is no JSON. */
  unparsed: ListKey[];
  /** Every stored bookmark was taken as it stood: writing the list back gives the stored text. */
  asStored: boolean;
}

export type ErrorLog = (message: string, error: unknown) => void;

export function loadLibrary(stored: StoredTexts, logError: ErrorLog): LoadedLibrary {
  const unreadable: ListKey[] = [];
  const unparsed: ListKey[] = [];
  let asStored = false;
  const read = <T>(key: ListKey, text: string | null, message: string, readList: (value: unknown, cuts: FolderDepthCuts) => T[]) => {
    const { value, readable } = parseList(text, message, logError);
    if (!readable) unparsed.push(key);
    const cuts = new FolderDepthCuts();
    const list = readList(value, cuts);
    if (key === BOOKMARKS_KEY) asStored = Array.isArray(value) && takenAsStored(value, list);
    // What is read back is all that a write-back keeps: no JSON, no list, or a list with entries
    // the rules leave out or cut must have its text kept first.
    const leftOut = Array.isArray(value) ? value.length - list.length : 0;
    if (!readable || leftOut > 0 || cuts.count > 0 || (value !== undefined && !Array.isArray(value))) unreadable.push(key);
    return { list, leftOut, cut: cuts.count };
  };
  const bookmarks = read(BOOKMARKS_KEY, stored.bookmarks, BOOKMARKS_PARSE_ERROR, readBookmarkList);
  const folders = read(FOLDERS_KEY, stored.folders, FOLDERS_PARSE_ERROR, readFolderList);
  return {
    bookmarks: bookmarks.list,
    folders: repairFolders(folders.list, bookmarks.list),
    aiProvider: readAiProvider(stored.aiProvider),
    aiModel: stored.aiModel ?? '',
    unreadable,
    leftOut: { [BOOKMARKS_KEY]: bookmarks.leftOut, [FOLDERS_KEY]: folders.leftOut },
    foldersCut: { [BOOKMARKS_KEY]: bookmarks.cut, [FOLDERS_KEY]: folders.cut },
    unparsed,
    asStored,
  };
}

function takenAsStored(value: readonly unknown[], list: readonly unknown[]): boolean {
  if (value.length !== list.length) return false;
  for (let i = 0; i < list.length; i++) if (value[i] !== list[i]) return false;
  return true;
}

/** Parsed JSON, undefined for an absent or empty text; not readable when the text is no JSON. */
function parseList(text: string | null, message: string, logError: ErrorLog): { value: unknown; readable: boolean } {
  if (text === null || text === '') return { value: undefined, readable: true };
  try {
    return { value: JSON.parse(text), readable: true };
  } catch (error) {
    logError(message, error);
    return { value: undefined, readable: false };
  }
}

/**
 * Reads a stored or pulled list element by element; anything but an array is the empty list.
 * A repeated id is given to its first record and a new one to each later record; a folder deeper
 * than the library keeps is cut.
 */
export function readBookmarkList(value: unknown, cuts = new FolderDepthCuts()): Bookmark[] {
  if (!Array.isArray(value)) return [];
  const bookmarks: Bookmark[] = [];
  for (const element of value) {
    const bookmark = readBookmark(element, cuts);
    if (bookmark !== undefined) bookmarks.push(bookmark);
  }
  return withDistinctIds(bookmarks);
}

function readBookmark(element: unknown, cuts: FolderDepthCuts): Bookmark | undefined {
  if (typeof element !== 'object' || element === null || Array.isArray(element)) return undefined;
  const record = element as Record<string, unknown>;
  if (typeof record.id !== 'string' || typeof record.url !== 'string') return undefined;
  const { title, folder, tags } = record;
  const kept = typeof folder === 'string' ? cuts.within(folder) : '';
  // Well-formed records (nearly all) are taken as parsed: a copy per element would double the cost of loading.
  if (typeof title === 'string' && kept === folder && allTexts(tags)) return record as unknown as Bookmark;
  return {
    ...record,
    title: typeof title === 'string' ? title : '',
    folder: kept,
    tags: Array.isArray(tags) ? tags.filter((t): t is string => typeof t === 'string') : [],
  } as unknown as Bookmark;
}

function allTexts(value: unknown): boolean {
  if (!Array.isArray(value)) return false;
  for (let i = 0; i < value.length; i++) if (typeof value[i] !== 'string') return false;
  return true;
}

export function readFolderList(value: unknown, cuts = new FolderDepthCuts()): FolderPath[] {
  if (!Array.isArray(value)) return [];
  return value.filter((f): f is string => typeof f === 'string' && f !== '').map((f) => cuts.within(f));
}

/** Appends, in library order, every bookmark folder the list does not know yet under any of its texts. */
export function repairFolders(folders: FolderPath[], bookmarks: readonly Bookmark[]): FolderPath[] {
  const met = new Set(folders);
  const known = new Set(folders.map(plainPath));
  const repaired = folders.slice();
  for (const { folder } of bookmarks) {
    if (folder === '' || met.has(folder)) continue;
    met.add(folder);
    const plain = plainPath(folder);
    if (known.has(plain)) continue;
    known.add(plain);
    repaired.push(folder);
  }
  return repaired;
}

export function readAiProvider(text: string | null): AiProviderId {
  return (AI_PROVIDER_IDS as readonly string[]).includes(text ?? '') ? (text as AiProviderId) : DEFAULT_AI_PROVIDER;
}
