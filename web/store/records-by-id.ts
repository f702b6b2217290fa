import { agreeingEnds, movedRecord } from './record-diff';

/** What the index reads of a record. */
export interface IdentifiedRecord {
  id: string;
}

/**
 * The records of one version of a list that hold an id, in no particular order; none when no
 * record does. `eachIdOnceIn`: that list, where it holds no id twice.
 */
export type RecordsById<T> = ((id: string) => readonly T[]) & { readonly eachIdOnceIn?: readonly T[] };

// Mostly one record an id; a list only where the library holds an id more than once.
type Entry<T> = T | T[];

const NONE: readonly never[] = [];

const byList = new WeakMap<readonly IdentifiedRecord[], Map<string, Entry<IdentifiedRecord>>>();
let latest: readonly IdentifiedRecord[] | undefined;

function add<T extends IdentifiedRecord>(index: Map<string, Entry<T>>, record: T): void {
  const entry = index.get(record.id);
  if (entry === undefined) index.set(record.id, record);
  else if (Array.isArray(entry)) entry.push(record);
  else index.set(record.id, [entry, record]);
}

function drop<T extends IdentifiedRecord>(index: Map<string, Entry<T>>, record: T): void {
  const entry = index.get(record.id);
  if (entry === record) {
    index.delete(record.id);
  } else if (Array.isArray(entry)) {
    const at = entry.indexOf(record);
    if (at >= 0) entry.splice(at, 1);
    if (entry.length === 1) index.set(record.id, entry[0]);
  }
}

/**
 * Moves the index from one version of the list to the next by the stretch that differs, as the
 * tallies do; records are replaced, never changed in place. Answers false, having changed
 * nothing, when that stretch is most of the list and building afresh is cheaper.
 */
function advance(index: Map<string, Entry<IdentifiedRecord>>, before: readonly IdentifiedRecord[], after: readonly IdentifiedRecord[]): boolean {
  const ends = agreeingEnds(before, after);
  const { start, beforeEnd, afterEnd } = ends;
  // A record moved across the list: only it is indexed again, not every record it passed.
  const moved = movedRecord(before, after, ends);
  if (moved !== null) {
    if (before[moved.from] !== after[moved.to]) {
      drop(index, before[moved.from]);
      add(index, after[moved.to]);
    }
    return true;
  }
  const paired = beforeEnd === afterEnd;
  let changes = beforeEnd - start + (afterEnd - start);
  if (paired) {
    // Only replaced places count: comparing them costs far less than a look-up each.
    changes = 0;
    for (let i = start; i < beforeEnd; i++) if (before[i] !== after[i]) changes += 2;
  }
  if (changes >= after.length) return false;
  if (paired) {
    for (let i = start; i < beforeEnd; i++) {
      if (before[i] === after[i]) continue;
      drop(index, before[i]);
      add(index, after[i]);
    }
  } else {
    for (let i = start; i < beforeEnd; i++) drop(index, before[i]);
    for (let i = start; i < afterEnd; i++) add(index, after[i]);
  }
  return true;
}

function lookUp<T extends IdentifiedRecord>(index: Map<string, Entry<T>>, list: readonly T[]): RecordsById<T> {
  const byId = (id: string) => {
    const entry = index.get(id);
    if (entry === undefined) return NONE;
    return Array.isArray(entry) ? entry : [entry];
  };
  // One entry a record exactly when no id is held twice.
  return Object.assign(byId, { eachIdOnceIn: index.size === list.length ? list : undefined });
}

/** Records indexed between two steps of `recordsByIdSteps`. */
const RECORDS_PER_STEP = 2000;

/**
 * Makes the records by id of a list that `recordsById` cannot reach by a small step a few
 * thousand records a step, for a caller that lets the page draw in between; once the steps have
 * run, `recordsById` answers the list at once.
 */
export function* recordsByIdSteps(list: readonly IdentifiedRecord[]): Generator<void, void, void> {
  if (recordsById(list) !== undefined) return;
  const startedFrom = latest;
  const index = new Map<string, Entry<IdentifiedRecord>>();
  for (let i = 0; i < list.length; i++) {
    if (i % RECORDS_PER_STEP === RECORDS_PER_STEP - 1) yield;
    add(index, list[i]);
  }
  // Built or reached meanwhile: that one stands.
  if (byList.has(list)) return;
  byList.set(list, index);
  // Versions asked for since are worked out from the one asked for last.
  if (latest === startedFrom) latest = list;
}

/**
 * The records by id of one version of a list. A version after the one last asked for is worked
 * out from it by the records that changed, so an edit costs about the edit's size; building
 * afresh touches every record, which an edit cannot afford in a large library: unless `build`
 * allows it, a version that cannot be reached by a small step answers undefined.
 */
export function recordsById<T extends IdentifiedRecord>(list: readonly T[], build = false): RecordsById<T> | undefined {
  const known = byList.get(list);
  if (known !== undefined) return lookUp(known as Map<string, Entry<T>>, list);
  const previous = latest === undefined ? undefined : byList.get(latest);
  let index: Map<string, Entry<IdentifiedRecord>> | undefined;
  if (previous !== undefined && latest !== undefined && advance(previous, latest, list)) {
    // The index moved on to the new version; the old one is built afresh if asked for again.
    byList.delete(latest);
    index = previous;
  } else if (build) {
    index = new Map();
    for (const record of list) add(index, record);
  } else {
    return undefined;
  }
  byList.set(list, index);
  latest = list;
  return lookUp(index as Map<string, Entry<T>>, list);
}
