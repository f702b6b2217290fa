// The pure steps of a run: merging copies, choosing what to send, reading the answer back.
import type { BookmarkUpdate } from '../store';
import { FolderDepthCuts } from '../store/records';
import type { OrganizeItem } from './organize-prompt';

export interface MergePlan<T> {
  kept: T[];
  removedIds: string[];
}

/** The first of every address stays; later copies go. Addresses compare as exact text. */
export function mergeDuplicates<T extends { id: string; url: string }>(items: readonly T[]): MergePlan<T> {
  const seen = new Set<string>();
  const kept: T[] = [];
  const removedIds: string[] = [];
  for (const item of items) {
    if (seen.has(item.url)) removedIds.push(item.id);
    else {
      seen.add(item.url);
      kept.push(item);
    }
  }
  return { kept, removedIds };
}

export function todoList(items: readonly OrganizeItem[], reorganizeAll: boolean): { todo: OrganizeItem[]; skipped: number } {
  const todo = reorganizeAll ? [...items] : items.filter((item) => !item.isOrganized);
  return { todo, skipped: items.length - todo.length };
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

function allTexts(values: readonly unknown[]): values is string[] {
  for (let i = 0; i < values.length; i++) if (typeof values[i] !== 'string') return false;
  return true;
}

/**
 * Parses the answer text (throwing the JSON reader's error) into one update per usable result;
 * `cuts` counts the folders cut to the depth the library keeps.
 */
export function updatesFromAnswer(answer: string, cuts = new FolderDepthCuts()): BookmarkUpdate[] {
  const parsed: unknown = JSON.parse(answer);
  const results = isRecord(parsed) ? parsed.results : undefined;
  if (!Array.isArray(results)) return [];
  const updates: BookmarkUpdate[] = [];
  for (const element of results) {
    if (!isRecord(element)) continue;
    const { id, title, tags, folder } = element;
    if (typeof id !== 'string' || id === '') continue;
    // Every update made with all its members at once, absent ones undefined: all then share one
    // shape, where members added one by one give many and are slower to build.
    updates.push({
      id,
      isOrganized: true,
      title: typeof title === 'string' ? title : undefined,
      tags: Array.isArray(tags) && allTexts(tags) ? tags : undefined,
      folder: typeof folder === 'string' ? cuts.within(folder) : undefined,
    });
  }
  return updates;
}

export interface DuplicateFigures {
  duplicateCount: number;
  uniqueDuplicateUrls: number;
  hasDuplicates: boolean;
}

/** Every copy counts, the first included; addresses compare as exact text. */
export function duplicateFigures(bookmarks: readonly { url: string }[]): DuplicateFigures {
  const counts = new Map<string, number>();
  for (const { url } of bookmarks) counts.set(url, (counts.get(url) ?? 0) + 1);
  let duplicateCount = 0;
  let uniqueDuplicateUrls = 0;
  for (const count of counts.values()) {
    if (count > 1) {
      duplicateCount += count;
      uniqueDuplicateUrls += 1;
    }
  }
  return { duplicateCount, uniqueDuplicateUrls, hasDuplicates: uniqueDuplicateUrls > 0 };
}
