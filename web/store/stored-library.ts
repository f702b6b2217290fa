import { loadLibrary, type ErrorLog, type LoadedLibrary } from './load-library';
import type { ListStorage, StoredList } from './list-storage';
import { LOAD_ERROR, OVERFLOW_COPY_MISSING, OVERFLOW_LOAD_ERROR } from './messages';
import { AI_MODEL_KEY, AI_PROVIDER_KEY, BOOKMARKS_KEY, FOLDERS_KEY, type ListKey } from './storage-keys';

/**
 * Reads and loads what was stored, a list kept in IndexedDB included. Null when storage
 * cannot be read: the run must then leave what is stored alone.
 */
export async function readStoredLibrary(
  lists: ListStorage,
  settings: () => Pick<Storage, 'getItem'>,
  logError: ErrorLog,
): Promise<LoadedLibrary | null> {
  let bookmarks: StoredList, folders: StoredList, aiProvider: string | null, aiModel: string | null;
  try {
    bookmarks = lists.read(BOOKMARKS_KEY);
    folders = lists.read(FOLDERS_KEY);
    aiProvider = settings().getItem(AI_PROVIDER_KEY);
    aiModel = settings().getItem(AI_MODEL_KEY);
  } catch (error) {
    logError(LOAD_ERROR, error);
    return null;
  }
  let bookmarksText: string | null, foldersText: string | null;
  try {
    bookmarksText = await listText(lists, BOOKMARKS_KEY, bookmarks, logError);
    foldersText = await listText(lists, FOLDERS_KEY, folders, logError);
  } catch (error) {
    logError(OVERFLOW_LOAD_ERROR, error);
    return null;
  }
  return loadLibrary({ bookmarks: bookmarksText, folders: foldersText, aiProvider, aiModel }, logError);
}

async function listText(lists: ListStorage, key: ListKey, stored: StoredList, logError: ErrorLog): Promise<string | null> {
  if (stored.kind === 'text') return stored.text;
  const text = await lists.readOverflow(key);
  if (text !== undefined) return text;
  // Nothing left to protect: the list starts empty and its next write replaces the marker.
  logError(OVERFLOW_LOAD_ERROR, new Error(OVERFLOW_COPY_MISSING));
  return null;
}
