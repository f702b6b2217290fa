import type { Bookmark } from '../store';
import { faviconUrl } from './favicon-url';
import { joinFolderPath } from './folder-path';
import { generateId } from './generate-id';

export const INVALID_JSON_MESSAGE = 'Invalid JSON file: not valid JSON';
/** Deepest folder nesting a JSON file may have. */
export const MAX_JSON_NESTING = 1000;
export const TOO_DEEP_JSON_MESSAGE = `Invalid JSON file: folders nested more than ${MAX_JSON_NESTING} levels deep`;

type JsonObject = Record<string, unknown>;

export function isPlainObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

interface Visit {
  value: unknown;
  path: string;
  depth: number;
}

interface WalkState {
  importTime: string;
  usedIds: Set<string>;
  out: Bookmark[];
  pending: Visit[];
}

function freshId(given: string | undefined, usedIds: Set<string>): string {
  let id = given ?? generateId();
  while (usedIds.has(id)) id = generateId();
  usedIds.add(id);
  return id;
}

function bookmarkFrom(entry: JsonObject, url: string, path: string, state: WalkState): Bookmark {
  const bookmark: Bookmark = {
    id: freshId(nonEmptyText(entry.id), state.usedIds),
    title: nonEmptyText(entry.title) ?? url,
    url,
    folder: nonEmptyText(entry.folder) ?? path,
    tags: Array.isArray(entry.tags) ? entry.tags.filter((tag): tag is string => typeof tag === 'string') : [],
    addedAt: nonEmptyText(entry.addedAt) ?? state.importTime,
    favicon: nonEmptyText(entry.favicon) ?? faviconUrl(url),
  };
  if (typeof entry.isOrganized === 'boolean') bookmark.isOrganized = entry.isOrganized;
  return bookmark;
}

// Pushed last-first so that the stack hands them out in file order.
function queue(list: unknown, path: string, depth: number, pending: Visit[]): void {
  if (!Array.isArray(list)) return;
  for (let i = list.length - 1; i >= 0; i--) pending.push({ value: list[i], path, depth });
}

function queueLists(entry: JsonObject, path: string, depth: number, pending: Visit[]): void {
  // bookmarks first onto the stack, so children come out first
  queue(entry.bookmarks, path, depth, pending);
  queue(entry.children, path, depth, pending);
}

function visit({ value, path, depth }: Visit, state: WalkState): void {
  if (!isPlainObject(value)) return;
  if (depth > MAX_JSON_NESTING) throw new Error(TOO_DEEP_JSON_MESSAGE);
  const url = typeof value.url === 'string' ? value.url : '';
  if (url.startsWith('http')) state.out.push(bookmarkFrom(value, url, path, state));
  const name = nonEmptyText(value.name);
  queueLists(value, name === undefined ? path : joinFolderPath(path, name), depth + 1, state.pending);
}

function isBookmarkOrLeaf(entry: JsonObject): boolean {
  const url = entry.url;
  if (typeof url === 'string' && url.startsWith('http')) return true;
  return !Array.isArray(entry.children) && !Array.isArray(entry.bookmarks);
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch (error) {
    // An engine that gives up on deep nesting says so with a RangeError, not a SyntaxError.
    throw new Error(error instanceof SyntaxError ? INVALID_JSON_MESSAGE : TOO_DEEP_JSON_MESSAGE);
  }
}

/**
 * The bookmarks of a JSON bookmark file: a list, a folder tree or one bookmark. `onVisit` hears,
 * as the walk goes, how many bookmarks it has met so far.
 */
export function parseJsonBookmarks(text: string, onVisit?: (bookmarksSeen: number) => void): Bookmark[] {
  const importTime = new Date().toISOString();
  const root = parseJson(text);
  const state: WalkState = { importTime, usedIds: new Set(), out: [], pending: [] };
  if (Array.isArray(root)) queue(root, '', 1, state.pending);
  else if (isPlainObject(root)) {
    if (isBookmarkOrLeaf(root)) state.pending.push({ value: root, path: '', depth: 1 });
    else queueLists(root, '', 1, state.pending);
  }
  while (state.pending.length > 0) {
    visit(state.pending.pop()!, state);
    onVisit?.(state.out.length);
  }
  return state.out;
}
