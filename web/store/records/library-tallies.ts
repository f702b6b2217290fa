import { changesBetween } from './record-changes';

/** What the tallies read of a record. */
export interface TalliedRecord {
  id: string;
  folder: string;
  tags: unknown;
  isOrganized?: unknown;
}

/**
 * How many records hold each folder value, how often each tag is listed (values at zero are
 * absent), and how many records are marked organized.
 */
export interface LibraryTallies {
  folders: ReadonlyMap<string, number>;
  tags: ReadonlyMap<string, number>;
  organized: number;
}

interface Tallies {
  folders: Map<string, number>;
  tags: Map<string, number>;
  organized: number;
}

const byList = new WeakMap<readonly TalliedRecord[], Tallies>();
let latest: readonly TalliedRecord[] | undefined;

function bump(counts: Map<string, number>, value: string, by: number): void {
  const count = (counts.get(value) ?? 0) + by;
  if (count === 0) counts.delete(value);
  else counts.set(value, count);
}

function tallyTags(tallies: Tallies, tags: unknown, by: number): void {
  if (Array.isArray(tags)) for (const tag of tags) bump(tallies.tags, tag, by);
}

function tally(tallies: Tallies, record: TalliedRecord, by: number): void {
  bump(tallies.folders, record.folder, by);
  tallyTags(tallies, record.tags, by);
  if (record.isOrganized) tallies.organized += by;
}

// A record replaced by a copy mostly keeps its folder text and its very tags list (an edit of
// the title, a folder renamed): only what differs is counted again.
function retally(tallies: Tallies, before: TalliedRecord, after: TalliedRecord): void {
  if (before.folder !== after.folder) {
    bump(tallies.folders, before.folder, -1);
    bump(tallies.folders, after.folder, 1);
  }
  if (before.tags !== after.tags) {
    tallyTags(tallies, before.tags, -1);
    tallyTags(tallies, after.tags, 1);
  }
  if (!before.isOrganized !== !after.isOrganized) tallies.organized += after.isOrganized ? 1 : -1;
}

/**
 * Moves tallies from one version of the list to the next by the change between them. Counts add
 * up whatever the order, so a record that only moved is left alone. Answers false when the change
 * is most of the library and counting afresh is cheaper.
 */
function advance(tallies: Tallies, before: readonly TalliedRecord[], after: readonly TalliedRecord[]): boolean {
  const changes = changesBetween(before, after);
  if (changes.went.length + changes.came.length >= after.length) return false;
  for (const place of changes.went) tally(tallies, before[place], -1);
  for (const place of changes.came) tally(tallies, after[place], 1);
  for (const { from, to } of changes.changed) retally(tallies, before[from], after[to]);
  return true;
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
  if (previous !== undefined && latest !== undefined && advance(previous, latest, records)) {
    // The tallies moved on to the new version; the old one is counted afresh if asked for again.
    byList.delete(latest);
    tallies = previous;
  }
  if (tallies === undefined) {
    tallies = { folders: new Map(), tags: new Map(), organized: 0 };
    for (const record of records) tally(tallies, record, 1);
  }
  byList.set(records, tallies);
  latest = records;
  return tallies;
}
