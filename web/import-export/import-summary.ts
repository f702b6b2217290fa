import type { Bookmark } from '../store';
import { countsByFolder } from '../store/records';

export type BookmarkFileKind = 'json' | 'html';

export const ACCEPTED_FILE_TYPES = '.html,.htm,.json';
export const MAX_FOLDER_CHIPS = 12;

export interface ImportResult {
  count: number;
  duplicates: number;
  /** File imports only: the file's folders in order of first appearance, each by its first text, "" included. */
  folders?: string[];
  replaced: boolean;
}

export function bookmarkFileKind(fileName: string): BookmarkFileKind | null {
  const name = fileName.toLowerCase();
  if (name.endsWith('.json')) return 'json';
  if (name.endsWith('.html') || name.endsWith('.htm')) return 'html';
  return null;
}

/** Imported bookmarks whose address the library already holds; repeats count each time. */
export function countDuplicates(imported: readonly Bookmark[], library: readonly Bookmark[]): number {
  if (library.length === 0) return 0;
  const known = new Set(library.map((bookmark) => bookmark.url));
  return imported.reduce((n, bookmark) => (known.has(bookmark.url) ? n + 1 : n), 0);
}

export function distinctFolders(imported: readonly Bookmark[]): string[] {
  const byText = new Map<string, number>();
  for (const { folder } of imported) byText.set(folder, (byText.get(folder) ?? 0) + 1);
  return Array.from(countsByFolder(byText).values(), ({ text }) => text);
}

/** The chips a result card shows: the first folders and how many are left over. */
export function folderChips(folders: readonly string[]): { shown: string[]; more: number } {
  return { shown: folders.slice(0, MAX_FOLDER_CHIPS), more: Math.max(0, folders.length - MAX_FOLDER_CHIPS) };
}
