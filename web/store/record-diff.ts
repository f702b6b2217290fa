/** Where two versions of a list stop agreeing place by place, from the front and from the back. */
export interface AgreeingEnds {
  /** The places before it agree. */
  start: number;
  /** The places from these on agree, in the list before and after. */
  beforeEnd: number;
  afterEnd: number;
}

/** The records that left a list and those that came into it, compared by identity. */
export interface RecordChange<T> extends AgreeingEnds {
  removed: T[];
  added: T[];
}

export function agreeingEnds<T>(before: readonly T[], after: readonly T[]): AgreeingEnds {
  let start = 0;
  const shorter = Math.min(before.length, after.length);
  while (start < shorter && before[start] === after[start]) start++;
  let beforeEnd = before.length;
  let afterEnd = after.length;
  while (beforeEnd > start && afterEnd > start && before[beforeEnd - 1] === after[afterEnd - 1]) {
    beforeEnd--;
    afterEnd--;
  }
  return { start, beforeEnd, afterEnd };
}

/**
 * What changed between two versions of a list whose records are replaced, never changed in
 * place. Costs one pass of identity checks plus work for the stretch that differs, so an edit
 * of a few records in a large list is cheap.
 */
export function diffRecords<T>(before: readonly T[], after: readonly T[]): RecordChange<T> {
  const ends = agreeingEnds(before, after);
  const { start, beforeEnd, afterEnd } = ends;
  const removed: T[] = [];
  const added: T[] = [];
  if (beforeEnd - start === afterEnd - start) {
    // Same length (replaced records, or records that swapped places): only the places that differ count.
    for (let i = start; i < beforeEnd; i++) {
      if (before[i] === after[i]) continue;
      removed.push(before[i]);
      added.push(after[i]);
    }
  } else {
    for (let i = start; i < beforeEnd; i++) removed.push(before[i]);
    for (let i = start; i < afterEnd; i++) added.push(after[i]);
  }
  cancelCommon(removed, added);
  return { ...ends, removed, added };
}

// A record that only moved stands in both lists: it neither left nor came.
function cancelCommon<T>(removed: T[], added: T[]): void {
  if (removed.length === 0 || added.length === 0) return;
  const left = new Map<T, number>();
  for (const record of removed) left.set(record, (left.get(record) ?? 0) + 1);
  let kept = 0;
  for (const record of added) {
    const count = left.get(record) ?? 0;
    if (count > 0) left.set(record, count - 1);
    else added[kept++] = record;
  }
  added.length = kept;
  kept = 0;
  for (const record of removed) {
    const count = left.get(record) ?? 0;
    if (count > 0) {
      left.set(record, count - 1);
      removed[kept++] = record;
    }
  }
  removed.length = kept;
}
