import { recordChanges } from './record-changes';

/**
 * Whole records of a list's compact JSON text: joined in order, the parts are exactly
 * `JSON.stringify(list)`. The first part begins with "[", every other with ",", and the last ends
 * with "]", so stored parts read back by joining them, as parts cut anywhere always have.
 */
export interface ListPart {
  /** Given to one text only: a part kept through an edit keeps it, so storage knows it holds it. */
  readonly id: number;
  readonly text: string;
  /** Where its records begin in the list, and how many it holds. */
  readonly from: number;
  readonly count: number;
}

export interface ListParts<T> {
  /** The list's whole text. */
  (list: readonly T[]): string;
  parts(list: readonly T[]): readonly ListPart[];
  /**
   * Makes the parts a few hundred records a step, for a caller that lets the page draw in
   * between; once the steps have run, the list's parts are answered at once.
   */
  steps(list: readonly T[]): Generator<void, void, void>;
  /** Takes the parts a list was read from, its records exactly as they were stored. */
  adopt(list: readonly T[], texts: readonly string[], counts: readonly number[]): readonly ListPart[];
}

/** About how long each part is: no part costs a frame to copy or to hand to IndexedDB. */
export const PART_LENGTH = 1 << 18;
/** Records serialised between two steps of `steps`. */
const RECORDS_PER_STEP = 500;
// A stretch of new records that ends shorter than this takes in the part after it, so that
// edits never leave a trail of tiny parts.
const SMALL_PART = PART_LENGTH / 4;
let lastId = 0;

/** A part's records as the text of a list of their own. */
export function partRecordsText(text: string, first: boolean, last: boolean): string {
  const body = text.slice(1, last ? text.length - 1 : text.length);
  return first && last ? text : `[${body}]`;
}

/**
 * Makes the parts of successive versions of a list whose records are replaced, never changed in
 * place. A part whose records all stayed together, in one run of the very same objects, is kept
 * as it was; the records of the others, and new ones, are serialised again and cut anew every
 * `PART_LENGTH` characters: one rule for every edit.
 */
export function createListParts<T extends { id: string }>(): ListParts<T> {
  let before: readonly T[] = [];
  let parts: readonly ListPart[] = [{ id: ++lastId, text: '[]', from: 0, count: 0 }];
  let whole: string | undefined = '[]';

  function* make(after: readonly T[]): Generator<void, void, void> {
    if (after === before) return;
    const from = before;
    const fromParts = parts;
    const kept = keptParts(from, after, fromParts);
    const next: ListPart[] = [];
    let records: string[] = [];
    let length = 0;
    let serialised = 0;
    const endPart = (at: number) => {
      if (records.length === 0) return;
      const first = next.length === 0;
      const last = at === after.length;
      const text = `${first ? '[' : ','}${records.join(',')}${last ? ']' : ''}`;
      next.push({ id: ++lastId, text, from: at - records.length, count: records.length });
      records = [];
      length = 0;
    };
    let at = 0;
    for (let k = 0; k <= kept.length; k++) {
      const keep = kept[k];
      const end = keep === undefined ? after.length : keep.from;
      for (; at < end; at++) {
        const text = JSON.stringify(after[at]) ?? 'null';
        records.push(text);
        length += text.length + 1;
        if (length >= PART_LENGTH) endPart(at + 1);
        if (++serialised % RECORDS_PER_STEP === 0) yield;
      }
      if (keep === undefined) break;
      // A short stretch goes on through the kept part, whose records are then serialised with it.
      if (records.length > 0 && length < SMALL_PART) continue;
      endPart(at);
      next.push(keep);
      at += keep.count;
    }
    endPart(after.length);
    if (next.length === 0) next.push({ id: ++lastId, text: '[]', from: 0, count: 0 });
    before = after;
    parts = next;
    whole = undefined;
  }

  const made = (list: readonly T[]) => {
    for (const _ of make(list));
    return parts;
  };
  const text = (list: readonly T[]) => {
    made(list);
    whole ??= parts.map((part) => part.text).join('');
    return whole;
  };
  return Object.assign(text, {
    parts: made,
    steps: make,
    adopt(list: readonly T[], texts: readonly string[], counts: readonly number[]) {
      let at = 0;
      before = list;
      parts = texts.map((part, i) => {
        const adopted = { id: ++lastId, text: part, from: at, count: counts[i] };
        at += counts[i];
        return adopted;
      });
      whole = undefined;
      return parts;
    },
  });
}

/** The parts of the version before that stand unchanged in `after`, where they stand now, in order. */
function keptParts<T extends { id: string }>(before: readonly T[], after: readonly T[], parts: readonly ListPart[]): ListPart[] {
  const kept: ListPart[] = [];
  for (const run of recordChanges(before, after).kept) {
    for (let p = firstPartFrom(parts, run.from); p < parts.length; p++) {
      const part = parts[p];
      if (part.from + part.count > run.from + run.length) break;
      const to = run.to + part.from - run.from;
      // The brackets at the ends of the text belong to the parts there.
      const sameEnds = (part.from === 0) === (to === 0) && (part.from + part.count === before.length) === (to + part.count === after.length);
      if (part.count > 0 && sameEnds) kept.push(to === part.from ? part : { ...part, from: to });
    }
  }
  return kept;
}

function firstPartFrom(parts: readonly ListPart[], from: number): number {
  let low = 0;
  let high = parts.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (parts[middle].from < from) low = middle + 1;
    else high = middle;
  }
  return low;
}
