import type { Bookmark } from '../store';
import { countsByFolder, plainPath, libraryTallies } from '../store/records';

export interface FacetEntry {
  value: string;
  count: number;
}

/**
 * Ranks counted values, largest first; ties keep the order in which a value is first met in
 * the library. Only the walk that finds that order reads the library, and it stops once every
 * counted value has been met.
 */
function rank(counts: ReadonlyMap<string, number>, bookmarks: readonly Bookmark[], valuesOf: (b: Bookmark) => readonly string[] | string): FacetEntry[] {
  const firstMet = new Map<string, number>();
  for (let i = 0; i < bookmarks.length && firstMet.size < counts.size; i++) {
    const values = valuesOf(bookmarks[i]);
    if (typeof values === 'string') {
      if (!firstMet.has(values)) firstMet.set(values, firstMet.size);
    } else {
      for (const value of values) if (!firstMet.has(value)) firstMet.set(value, firstMet.size);
    }
  }
  const entries: FacetEntry[] = [];
  for (const [value, count] of counts) entries.push({ value, count });
  return entries.sort((a, b) => b.count - a.count || firstMet.get(a.value)! - firstMet.get(b.value)!);
}

/** Texts that differ only in the blanks around "/" name one folder: counted together, shown as first met. */
export function folderFacet(bookmarks: readonly Bookmark[]): FacetEntry[] {
  const byText = libraryTallies(bookmarks).folders;
  const byFolder = countsByFolder(byText);
  if (byFolder.size === byText.size) return rank(byText, bookmarks, (b) => b.folder);
  const counts = new Map<string, number>();
  for (const [path, { count }] of byFolder) counts.set(path, count);
  return rank(counts, bookmarks, (b) => plainPath(b.folder)).map(({ value, count }) => ({ value: byFolder.get(value)!.text, count }));
}

const NO_TAGS: readonly string[] = [];

export function tagFacet(bookmarks: readonly Bookmark[]): FacetEntry[] {
  return rank(libraryTallies(bookmarks).tags, bookmarks, (b) => (Array.isArray(b.tags) ? b.tags : NO_TAGS));
}
