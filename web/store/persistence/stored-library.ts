import { loadLibrary, type ErrorLog, type LoadedLibrary } from './load-library';
import { partRecordsText, type ListParts } from './list-parts';
import type { ListStorage, LocalList, OverflowLibrary, ReadPart } from './list-storage';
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
} from '../messages';
import type { Bookmark } from '../records/types';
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
 * Reads and loads what was stored, a library kept in IndexedDB included, after keeping aside the
 * text of any list that cannot be taken as it stands. Parts of whole records that cannot be read
 * cost only their own records. `parts`, where the bookmarks were read from such parts exactly as
 * stored, takes them, so that the first edit writes only what it changed.
 */
export async function readStoredLibrary(
  lists: ListStorage,
  settings: () => Pick<Storage, 'getItem'>,
  logError: ErrorLog,
  parts?: ListParts<Bookmark>,
): Promise<StoredLibrary | UnreadLibrary> {
  let bookmarks: LocalList, folders: LocalList, aiProvider: string | null, aiModel: string | null;
  try {
    bookmarks = lists.read(BOOKMARKS_KEY);
    folders = lists.read(FOLDERS_KEY);
    aiProvider = settings().getItem(AI_PROVIDER_KEY);
    aiModel = settings().getItem(AI_MODEL_KEY);
  } catch (error) {
    logError(LOAD_ERROR, error);
    return { library: null, canStartOver: false };
  }
  const marked = bookmarks.kind === 'overflow' || folders.kind === 'overflow';
  let overflow: OverflowLibrary | undefined;
  if (bookmarks.kind === 'text' && folders.kind === 'text') lists.dropOverflow();
  else {
    try {
      overflow = await lists.readOverflow();
    } catch (error) {
      logError(OVERFLOW_LOAD_ERROR, error);
      // Nothing marked: local storage lost its own database, or this is a first start.
      if (marked) return { library: null, canStartOver: true };
    }
  }
  const missing: ListKey[] = [];
  // Lists written together are read together: a marker on either stands for both.
  const paired = overflow?.pairedFolders;
  let records: readonly ReadPart[] | undefined;
  // Parts read through edits are not those stored: none of them can be named again as they are.
  let edited = false;
  let bookmarksText: string | null = null;
  if (bookmarks.kind === 'text' && paired === undefined) bookmarksText = bookmarks.text;
  else if (overflow?.bookmarks.kind === 'text') bookmarksText = overflow.bookmarks.text;
  else if (overflow?.bookmarks.kind === 'records') {
    records = overflow.bookmarks.parts;
    edited = overflow.bookmarks.edited;
    bookmarksText = records.every((part) => typeof part.text === 'string') ? records.map((part) => part.text).join('') : null;
  } else if (bookmarks.kind === 'overflow') missing.push(BOOKMARKS_KEY);
  let foldersText: string | null = null;
  if (paired !== undefined) foldersText = paired.text ?? null;
  else if (folders.kind === 'text') foldersText = folders.text;
  else foldersText = overflow?.wholeFolders ?? null;
  if (foldersText === null && (folders.kind === 'overflow' || paired !== undefined)) missing.push(FOLDERS_KEY);
  if (missing.length > 0) logError(OVERFLOW_LOAD_ERROR, new Error(OVERFLOW_COPY_MISSING));

  const stored = (text: string | null) => ({ bookmarks: text, folders: foldersText, aiProvider, aiModel });
  let library = bookmarksText === null && records !== undefined ? undefined : loadLibrary(stored(bookmarksText), logError);
  let aside: { text: string; leftOut: number } | undefined;
  if (records !== undefined && (library === undefined || library.unparsed.includes(BOOKMARKS_KEY))) {
    const readable = readableParts(records);
    aside = readable.aside;
    library = loadLibrary(stored(readable.text), logError);
  } else if (records !== undefined && !edited && library!.asStored && parts !== undefined) {
    lists.holding(library!.bookmarks, parts.adopt(library!.bookmarks, records.map((part) => part.text as string), records.map((part) => part.count)));
  }
  const texts = { [BOOKMARKS_KEY]: bookmarksText, [FOLDERS_KEY]: foldersText };
  const keep = [...library!.unreadable.map((key) => [UNREADABLE_KEYS[key], texts[key] ?? ''] as const)];
  if (aside !== undefined) keep.push([UNREADABLE_KEYS[BOOKMARKS_KEY], aside.text]);
  for (const [key, text] of keep) {
    // The first write-back replaces the text, so its copy must be stored before the library is applied.
    if (!(await lists.keepAside(key, text))) {
      logError(KEEP_ERROR, new Error(key));
      return { library: null, canStartOver: false };
    }
  }
  return { library: library!, notice: withCutNotice(noticeFor(library!, missing, aside?.leftOut ?? 0), library!) };
}

// Told beside whatever else the start found: the cut paths are kept only in the copy.
function withCutNotice(notice: string | null, { foldersCut }: LoadedLibrary): string | null {
  const cut = foldersCut[BOOKMARKS_KEY] + foldersCut[FOLDERS_KEY];
  if (cut === 0) return notice;
  return notice === null ? FOLDERS_CUT(cut) : `${notice} ${FOLDERS_CUT(cut)}`;
}

/** The text of the parts that read as whole records, and the stored text of the others with how many records they held. */
function readableParts(parts: readonly ReadPart[]): { text: string; aside: { text: string; leftOut: number } } {
  const texts: string[] = [];
  const unreadable: string[] = [];
  let leftOut = 0;
  parts.forEach((part, i) => {
    if (typeof part.text === 'string' && holdsRecords(partRecordsText(part.text, i === 0, i === parts.length - 1), part.count)) texts.push(part.text);
    else {
      leftOut += part.count;
      if (typeof part.text === 'string') unreadable.push(part.text);
    }
  });
  // Joined with its neighbours, a part keeps the brackets of its own place: the records alone are kept.
  const bodies = texts.map((text) => text.replace(/^[[,]/, '').replace(/\]$/, '')).filter((body) => body !== '');
  return { text: `[${bodies.join(',')}]`, aside: { text: unreadable.join('\n'), leftOut } };
}

function holdsRecords(text: string, count: number): boolean {
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) && value.length === count;
  } catch {
    return false;
  }
}

function noticeFor({ unreadable, leftOut, foldersCut }: LoadedLibrary, missing: readonly ListKey[], partsLeftOut: number): string | null {
  // A list kept aside only for its cut paths was read.
  const unread = (key: ListKey) => unreadable.includes(key) && foldersCut[key] === 0;
  // One notice a start: the bookmarks matter more than the folder list.
  const bookmarksLeftOut = leftOut[BOOKMARKS_KEY] + partsLeftOut;
  if (bookmarksLeftOut > 0) return BOOKMARKS_LEFT_OUT(bookmarksLeftOut);
  if (unread(BOOKMARKS_KEY)) return LIBRARY_UNREADABLE;
  if (missing.includes(BOOKMARKS_KEY)) return LIBRARY_MISSING;
  // A list read with a few entries left out kept the rest: only an unreadable one was rebuilt.
  if (leftOut[FOLDERS_KEY] > 0) return FOLDERS_LEFT_OUT(leftOut[FOLDERS_KEY]);
  if (unread(FOLDERS_KEY)) return FOLDERS_UNREADABLE;
  if (missing.includes(FOLDERS_KEY)) return FOLDERS_MISSING;
  return null;
}
