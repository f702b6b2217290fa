import { loadLibrary, type ErrorLog, type LoadedLibrary } from './load-library';
import type { ListStorage, StoredList } from './list-storage';
import {
  BOOKMARKS_LEFT_OUT,
  FOLDERS_CUT,
  FOLDERS_LEFT_OUT,
  FOLDERS_MISSING,
  FOLDERS_UNREADABLE,
  KEEP_ERROR,
  LIBRARY_MISSING,
  LIBRARY_UNREADABLE,
  LOAD_ERROR,
  OVERFLOW_COPY_MISSING,
  OVERFLOW_LOAD_ERROR,
} from './messages';
import { AI_MODEL_KEY, AI_PROVIDER_KEY, BOOKMARKS_KEY, FOLDERS_KEY, UNREADABLE_KEYS, type ListKey } from './storage-keys';

export interface StoredLibrary {
  library: LoadedLibrary;
  /** What to tell the user about the stored lists, null when they loaded as they were left. */
  notice: string | null;
}

/** Storage that could not be read: the run must leave what is stored alone. */
export interface UnreadLibrary {
  library: null;
  /**
   * True when only IndexedDB failed: a new library in a database of its own then leaves the
   * damaged copy as it is.
   */
  canStartOver: boolean;
}

/**
 * Reads and loads what was stored, a list kept in IndexedDB included, after keeping aside the
 * text of any list that cannot be taken as it stands.
 */
export async function readStoredLibrary(
  lists: ListStorage,
  settings: () => Pick<Storage, 'getItem'>,
  logError: ErrorLog,
): Promise<StoredLibrary | UnreadLibrary> {
  let bookmarks: StoredList, folders: StoredList, aiProvider: string | null, aiModel: string | null;
  try {
    bookmarks = lists.read(BOOKMARKS_KEY);
    folders = lists.read(FOLDERS_KEY);
    aiProvider = settings().getItem(AI_PROVIDER_KEY);
    aiModel = settings().getItem(AI_MODEL_KEY);
  } catch (error) {
    logError(LOAD_ERROR, error);
    return { library: null, canStartOver: false };
  }
  const missing: ListKey[] = [];
  let bookmarksText: string | null, foldersText: string | null;
  try {
    bookmarksText = await listText(lists, BOOKMARKS_KEY, bookmarks, missing, logError);
    foldersText = await listText(lists, FOLDERS_KEY, folders, missing, logError);
  } catch (error) {
    logError(OVERFLOW_LOAD_ERROR, error);
    return { library: null, canStartOver: true };
  }
  const library = loadLibrary({ bookmarks: bookmarksText, folders: foldersText, aiProvider, aiModel }, logError);
  const texts = { [BOOKMARKS_KEY]: bookmarksText, [FOLDERS_KEY]: foldersText };
  for (const key of library.unreadable) {
    // The first write-back replaces the text, so its copy must be stored before the library is applied.
    if (!(await lists.write(UNREADABLE_KEYS[key], texts[key] ?? ''))) {
      logError(KEEP_ERROR, new Error(UNREADABLE_KEYS[key]));
      return { library: null, canStartOver: false };
    }
  }
  return { library, notice: withCutNotice(noticeFor(library, missing), library) };
}

// Told beside whatever else the start found: the cut paths are kept only in the copy.
function withCutNotice(notice: string | null, { foldersCut }: LoadedLibrary): string | null {
  const cut = foldersCut[BOOKMARKS_KEY] + foldersCut[FOLDERS_KEY];
  if (cut === 0) return notice;
  return notice === null ? FOLDERS_CUT(cut) : `${notice} ${FOLDERS_CUT(cut)}`;
}

function noticeFor({ unreadable, leftOut, foldersCut }: LoadedLibrary, missing: readonly ListKey[]): string | null {
  // A list kept aside only for its cut paths was read.
  const unread = (key: ListKey) => unreadable.includes(key) && foldersCut[key] === 0;
  // One notice a start: the bookmarks matter more than the folder list.
  if (leftOut[BOOKMARKS_KEY] > 0) return BOOKMARKS_LEFT_OUT(leftOut[BOOKMARKS_KEY]);
  if (unread(BOOKMARKS_KEY)) return LIBRARY_UNREADABLE;
  if (missing.includes(BOOKMARKS_KEY)) return LIBRARY_MISSING;
  // A list read with a few entries left out kept the rest: only an unreadable one was rebuilt.
  if (leftOut[FOLDERS_KEY] > 0) return FOLDERS_LEFT_OUT(leftOut[FOLDERS_KEY]);
  if (unread(FOLDERS_KEY)) return FOLDERS_UNREADABLE;
  if (missing.includes(FOLDERS_KEY)) return FOLDERS_MISSING;
  return null;
}

async function listText(
  lists: ListStorage,
  key: ListKey,
  stored: StoredList,
  missing: ListKey[],
  logError: ErrorLog,
): Promise<string | null> {
  if (stored.kind === 'text') return stored.text;
  if (stored.kind === 'absent') return orphanedCopy(lists, key, logError);
  const text = await lists.readOverflow(key);
  if (text !== undefined) return text;
  // Nothing left to protect: the list starts empty and its next write replaces the marker.
  logError(OVERFLOW_LOAD_ERROR, new Error(OVERFLOW_COPY_MISSING));
  missing.push(key);
  return null;
}

/**
 * A list with no value in local storage may still have its copy in IndexedDB: local storage's
 * own database was lost while the list lived there. Nothing else stands for the list then.
 */
async function orphanedCopy(lists: ListStorage, key: ListKey, logError: ErrorLog): Promise<string | null> {
  try {
    return (await lists.readOverflow(key)) ?? null;
  } catch (error) {
    // No IndexedDB to look in: the list starts empty, as on a first start.
    logError(OVERFLOW_LOAD_ERROR, error);
    return null;
  }
}
