import type { PackedBookmarks } from './packed-bookmarks';

// What the page and the JSON reader's worker say to each other.

export interface ReadRequest {
  file: File;
}

export type ReadReply =
  /** Bookmarks met so far, and of how many once the reading is over. */
  | { type: 'progress'; read: number; total?: number }
  /** A run of the result; the read is over once `total` have come. */
  | { type: 'bookmarks'; bookmarks: PackedBookmarks; total: number }
  | { type: 'failed'; message: string };

/** Bookmarks per reply: each reply is unpacked in one task of the page, so it must stay short. */
export const BOOKMARKS_PER_REPLY = 5_000;
/** Least time between two progress replies. */
export const PROGRESS_EVERY_MS = 50;
