import type { Bookmark } from '../store';

export interface FacetEntry {
  value: string;
  count: number;
}

/** Counts values, largest first; ties keep the order in which a value was first met. */
function rankCounts(values: Iterable<string>): FacetEntry[] {
  const counts = new Map<string, number>();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  // Map keeps insertion order and sort is stable, so ties stay in first-met order.
  return [...counts].map(([value, count]) => ({ value, count })).sort((a, b) => b.count - a.count);
}

export function folderFacet(bookmarks: readonly Bookmark[]): FacetEntry[] {
  return rankCounts(bookmarks.map((b) => b.folder));
}

export function tagFacet(bookmarks: readonly Bookmark[]): FacetEntry[] {
  return rankCounts(bookmarks.flatMap((b) => b.tags));
}
