// The program's build reads these two names from here (shell/CMakeLists.txt): each stays a plain
// quoted name.
export const BOOKMARKS_KEY = 'quillon-bookmarks';
export const FOLDERS_KEY = 'quillon-folders';
export const AI_PROVIDER_KEY = 'quillon-ai-provider';
export const AI_MODEL_KEY = 'quillon-ai-model';

/**
 * The IndexedDB database that holds lists local storage refuses, when it is not the first one:
 * a run that found its database damaged started a new library in a database of its own.
 */
export const OVERFLOW_DATABASE_KEY = 'quillon-overflow-database';

/** The two lists that may outgrow local storage. */
export type ListKey = typeof BOOKMARKS_KEY | typeof FOLDERS_KEY;

/** Where a list's stored text is kept when it cannot be read; nothing ever reads it as a library. */
export const UNREADABLE_KEYS = {
  [BOOKMARKS_KEY]: 'quillon-bookmarks.unreadable',
  [FOLDERS_KEY]: 'quillon-folders.unreadable',
} as const satisfies Record<ListKey, string>;

export type UnreadableKey = (typeof UNREADABLE_KEYS)[ListKey];

/** Every key the list storage writes. */
export type StoredKey = ListKey | UnreadableKey;
