import { diffRecords } from './record-diff';

/** What the tallies read of a record. */
export interface TalliedRecord {
  folder: string;
  tags: unknown;
}

/** How many records hold each folder value, and how often each tag is listed; values at zero are absent. */
export interface LibraryTallies {
  folders: ReadonlyMap<string, number>;
  tags: ReadonlyMap<string, number>;
}

interface Tallies {
  folders: Map<string, number>;
  tags: Map<string, number>;
}

const byList = new WeakMap<readonly TalliedRecord[], Tallies>();
let latest: readonly TalliedRecord[] | undefined;

function bump(counts: Map<string, number>, value: string, by: number): void {
  const count = (counts.get(value) ?? 0) + by;
  if (count === 0) counts.delete(value);
  else counts.set(value, count);
}

function tally(tallies: Tallies, records: readonly TalliedRecord[], by: number): void {
  for (const record of records) {
    bump(tallies.folders, record.folder, by);
    const { tags } = record;
    if (Array.isArray(tags)) for (const tag of tags) bump(tallies.tags, tag, by);
  }
}

/**
 * The tallies of one version of the library. The version after the last one asked for is
 * worked out from it by the records that changed, so an edit costs about the edit's size.
 */
export function libraryTallies(records: readonly TalliedRecord[]): LibraryTallies {
  const known = byList.get(records);
  if (known !== undefined) return known;
  let tallies: Tallies | undefined;
  const previous = latest === undefined ? undefined : byList.get(latest);
  if (previous !== undefined && latest !== undefined) {
    const { removed, added } = diffRecords(latest, records);
    // Counting afresh is cheaper than undoing most of the library.
    if (removed.length + added.length < records.length) {
      // The tallies move on to the new version; the old one is counted afresh if asked for again.
      byList.delete(latest);
      tally(previous, removed, -1);
      tally(previous, added, 1);
      tallies = previous;
    }
  }
  if (tallies === undefined) {
    tallies = { folders: new Map(), tags: new Map() };
    tally(tallies, records, 1);
  }
  byList.set(records, tallies);
  latest = records;
  return tallies;
}
