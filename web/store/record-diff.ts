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
