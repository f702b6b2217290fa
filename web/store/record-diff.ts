/** Where two versions of a list stop agreeing place by place, from the front and from the back. */
export interface AgreeingEnds {
  /** The places before it agree. */
  start: number;
  /** The places from these on agree, in the list before and after. */
  beforeEnd: number;
  afterEnd: number;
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

/** One record taken out of a list and put back elsewhere, as a copy or as itself. */
export interface MovedRecord {
  /** Its place in the list before. */
  from: number;
  /** Its place in the list after. */
  to: number;
}

/**
 * The stretch between `ends` (of equal length in both versions) told as one record moved from
 * one end of it to the other, every record between shifted by one place; null when it is not.
 * A move then costs its own size, not that of the stretch it crosses.
 */
export function movedRecord<T>(before: readonly T[], after: readonly T[], { start, beforeEnd, afterEnd }: AgreeingEnds): MovedRecord | null {
  const length = beforeEnd - start;
  if (length !== afterEnd - start || length < 2) return null;
  let forward = true;
  let backward = true;
  for (let i = 0; i < length - 1 && (forward || backward); i++) {
    if (before[start + 1 + i] !== after[start + i]) forward = false;
    if (before[start + i] !== after[start + 1 + i]) backward = false;
  }
  if (forward) return { from: start, to: beforeEnd - 1 };
  if (backward) return { from: beforeEnd - 1, to: start };
  return null;
}
