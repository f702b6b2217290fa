import type { Bookmark } from '../store';
import type { BookmarkFileKind } from './import-summary';

// What the page and the file reader's worker say to each other.

export interface ReadRequest {
  kind: BookmarkFileKind;
  file: File;
}

export type ReadReply =
  /** Bookmarks met so far, and of how many once the reading is over. */
  | { type: 'progress'; read: number; total?: number }
  /** A run of the result; the read is over once `total` have come. */
  | { type: 'bookmarks'; bookmarks: Bookmark[]; total: number }
  | { type: 'failed'; message: string };

/** Bookmarks per reply: each reply is unpacked in one task of the page, so it must stay short. */
export const BOOKMARKS_PER_REPLY = 5_000;
/** Least time between two progress replies. */
export const PROGRESS_EVERY_MS = 50;
