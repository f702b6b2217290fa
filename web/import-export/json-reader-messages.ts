import type { Bookmark } from '../store';

// What the page and the JSON reader's worker say to each other.

export type ReadRequest =
  | { type: 'read'; file: File }
  /** The page has unpacked the last run and may take the next. */
  | { type: 'more' };

export type ReadReply =
  /** Bookmarks met so far, and of how many once the reading is over. */
  | { type: 'progress'; read: number; total?: number }
  /** A run of the result; the read is over once `total` have come. */
  | { type: 'bookmarks'; bookmarks: Bookmark[]; total: number }
  | { type: 'failed'; message: string };

/**
 * Bookmarks per reply. Each reply is unpacked in one task of the page, and the worker keeps at
 * most one reply ahead of the page, so that frames are drawn between them.
 */
export const BOOKMARKS_PER_REPLY = 1_000;
/** Least time between two progress replies. */
export const PROGRESS_EVERY_MS = 50;
