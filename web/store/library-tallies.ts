import { agreeingEnds, movedRecord } from './record-diff';

/** What the tallies read of a record. */
export interface TalliedRecord {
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
 * Moves tallies from one version of the list to the next by the stretch that differs. Counts
 * add up whatever the order, so a record that only moved is taken out and put back. Answers
 * false when that stretch is most of the library and counting afresh is cheaper.
 */
function advance(tallies: Tallies, before: readonly TalliedRecord[], after: readonly TalliedRecord[]): boolean {
  const ends = agreeingEnds(before, after);
  const { start, beforeEnd, afterEnd } = ends;
  // A record moved across the library: only it is counted again, not every record it passed.
  const moved = movedRecord(before, after, ends);
  if (moved !== null) {
    retally(tallies, before[moved.from], after[moved.to]);
    return true;
  }
  // At equal lengths places pair up and only replaced records are counted again, however far
  // apart they stand: an AI run's renames or a folder move touch a few records across the library.
  const paired = beforeEnd === afterEnd;
  if (!paired && beforeEnd - start + (afterEnd - start) >= after.length) return false;
  if (paired) {
    for (let i = start; i < beforeEnd; i++) if (before[i] !== after[i]) retally(tallies, before[i], after[i]);
  } else {
    for (let i = start; i < beforeEnd; i++) tally(tallies, before[i], -1);
    for (let i = start; i < afterEnd; i++) tally(tallies, after[i], 1);
  }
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
