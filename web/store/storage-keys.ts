export const BOOKMARKS_KEY = 'quillon-bookmarks';
export const FOLDERS_KEY = 'quillon-folders';
export const AI_PROVIDER_KEY = 'quillon-ai-provider';
export const AI_MODEL_KEY = 'quillon-ai-model';

/** The two lists that may outgrow local storage. */
export type ListKey = typeof BOOKMARKS_KEY | typeof FOLDERS_KEY;
