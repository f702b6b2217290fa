import { createListText } from './list-text';
import type { Bookmark } from './types';

/**
 * The library's compact JSON text, as stored. One maker for the page: the store's writes and
 * sync's snapshots ask for the same versions, and a version asked for again costs nothing.
 */
export const bookmarkListText = createListText<Bookmark>();
