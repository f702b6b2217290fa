import { createListParts } from './list-parts';
import type { Bookmark } from '../records/types';

/**
 * The library's compact JSON text, as stored, in parts of whole records. One maker for the page:
 * the store's writes and sync's snapshots ask for the same versions, and a version asked for
 * again costs nothing.
 */
export const bookmarkListText = createListParts<Bookmark>();
