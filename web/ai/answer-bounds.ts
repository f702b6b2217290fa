// How much of a service's answer the page takes. Real answers are far inside these: the services
// stop writing after some thousands of tokens, and the prompt asks for titles of at most 60
// characters and 2 to 4 short tags.
import type { BookmarkUpdate } from '../store';

/** The most of a reply body read; the results of 30,000 bookmarks with every action take about 6.5 MiB. */
export const ANSWER_LIMIT_BYTES = 8 * 1024 * 1024;

/** The longest title, folder path and tag taken from an answer, and the most tags, in characters. */
export const FIELD_BOUNDS = { title: 1000, folder: 1000, tag: 100, tags: 20 } as const;

/** The longest service text shown in a notification. */
export const SHOWN_TEXT_LENGTH = 500;

/** Whether every field of a result is within its bound; a result past one is left out whole. */
export function withinFieldBounds({ title, folder, tags }: BookmarkUpdate): boolean {
  if (title != null && title.length > FIELD_BOUNDS.title) return false;
  if (folder != null && folder.length > FIELD_BOUNDS.folder) return false;
  if (tags == null) return true;
  if (tags.length > FIELD_BOUNDS.tags) return false;
  for (let i = 0; i < tags.length; i++) if (tags[i].length > FIELD_BOUNDS.tag) return false;
  return true;
}

/** The results within bounds, and how many were left out. */
export function boundedUpdates(updates: readonly BookmarkUpdate[]): { kept: BookmarkUpdate[]; leftOut: number } {
  const kept = updates.filter(withinFieldBounds);
  return { kept, leftOut: updates.length - kept.length };
}

/** A service's text cut to what a notification shows. */
export function shownText(text: string): string {
  if (text.length <= SHOWN_TEXT_LENGTH) return text;
  // Never half of a character that takes two units.
  const end = /[\uD800-\uDBFF]/.test(text[SHOWN_TEXT_LENGTH - 1]) ? SHOWN_TEXT_LENGTH - 1 : SHOWN_TEXT_LENGTH;
  return `${text.slice(0, end)}…`;
}
