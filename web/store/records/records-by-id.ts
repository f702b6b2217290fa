import { changesBetween } from './record-changes';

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
 * Moves the index from one version of the list to the next by the change between them; records
 * are replaced, never changed in place. Answers false, having changed nothing, when the change
 * touches most of the list and building afresh is cheaper.
 */
function advance(index: Map<string, Entry<IdentifiedRecord>>, before: readonly IdentifiedRecord[], after: readonly IdentifiedRecord[]): boolean {
  const changes = changesBetween(before, after);
  // A record replaced costs a removal and an addition.
  if (changes.went.length + changes.came.length + 2 * changes.changed.length >= after.length) return false;
  for (const place of changes.went) drop(index, before[place]);
  for (const place of changes.came) add(index, after[place]);
  for (const { from, to } of changes.changed) {
    drop(index, before[from]);
    add(index, after[to]);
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
