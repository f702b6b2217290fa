import { changesBetween, type RecordChanges } from '../records/record-changes';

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

  // Where each record of a part begins in its text, with one entry more: past the separator
  // after the last. Known for the parts made here, found for adopted ones once they are cut.
  let startsById = new Map<number, Int32Array | null>();

  function* make(after: readonly T[]): Generator<void, void, void> {
    if (after === before) return;
    const from = before;
    const fromParts = parts;
    const changes = changesBetween(from, after);
    const runs = changes.kept;
    const kept = keptParts(changes, fromParts);
    const fromStarts = startsById;
    const nextStarts = new Map<number, Int32Array | null>();
    const next: ListPart[] = [];
    let records: string[] = [];
    let length = 0;
    let made = 0;
    const endPart = (at: number) => {
      if (records.length === 0) return;
      const first = next.length === 0;
      const last = at === after.length;
      const text = `${first ? '[' : ','}${records.join(',')}${last ? ']' : ''}`;
      const starts = new Int32Array(records.length + 1);
      let place = 1;
      records.forEach((record, i) => {
        starts[i] = place;
        place += record.length + 1;
      });
      starts[records.length] = place;
      const part = { id: ++lastId, text, from: at - records.length, count: records.length };
      next.push(part);
      nextStarts.set(part.id, starts);
      records = [];
      length = 0;
    };
    // A record that is the very object it was is copied from the text it stood in: only
    // records new since then are serialised.
    let run = 0;
    const recordText = (at: number): string => {
      while (run < runs.length && runs[run].to + runs[run].length <= at) run++;
      const held = runs[run];
      if (held !== undefined && held.to <= at) {
        const k = held.from + at - held.to;
        const part = fromParts[partHolding(fromParts, k)];
        let starts = fromStarts.get(part.id);
        if (starts === undefined) {
          starts = recordStarts(part.text, part.count);
          fromStarts.set(part.id, starts);
        }
        if (starts !== null) return part.text.slice(starts[k - part.from], starts[k - part.from + 1] - 1);
      }
      return JSON.stringify(after[at]) ?? 'null';
    };
    let at = 0;
    for (let k = 0; k <= kept.length; k++) {
      const keep = kept[k];
      const end = keep === undefined ? after.length : keep.from;
      for (; at < end; at++) {
        const text = recordText(at);
        records.push(text);
        length += text.length + 1;
        if (length >= PART_LENGTH) endPart(at + 1);
        if (++made % RECORDS_PER_STEP === 0) yield;
      }
      if (keep === undefined) break;
      // A short stretch goes on through the kept part, whose records are then made with it.
      if (records.length > 0 && length < SMALL_PART) continue;
      endPart(at);
      next.push(keep);
      nextStarts.set(keep.id, fromStarts.get(keep.id) ?? recordStarts(keep.text, keep.count));
      at += keep.count;
    }
    endPart(after.length);
    if (next.length === 0) next.push({ id: ++lastId, text: '[]', from: 0, count: 0 });
    before = after;
    parts = next;
    startsById = nextStarts;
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
      startsById = new Map();
      whole = undefined;
      return parts;
    },
  });
}

/**
 * Where each of `count` records begins in a part's text, found by its top-level commas; null
 * where the text does not hold that many.
 */
export function recordStarts(text: string, count: number): Int32Array | null {
  const starts = new Int32Array(count + 1);
  let found = 0;
  let depth = 0;
  let inString = false;
  if (count > 0) starts[found++] = 1;
  let i = 1;
  for (; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++;
      else if (c === 34) inString = false;
    } else if (c === 34) inString = true;
    else if (c === 123 || c === 91) depth++;
    else if (c === 125 || c === 93) {
      if (depth === 0) break; // the list's own closing bracket
      depth--;
    } else if (c === 44 && depth === 0) {
      if (found > count) return null;
      starts[found++] = i + 1;
    }
  }
  // Past the last record: its closing bracket, or where the next part's comma would be.
  if (found !== count) return null;
  starts[count] = i + 1;
  return starts;
}

/** Which of `parts` holds the record at `record`. */
export function partHolding(parts: readonly ListPart[], record: number): number {
  let low = 0;
  let high = parts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (parts[middle].from <= record) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** The parts of the list before `changes` that stand unchanged after them, where they stand now, in order. */
export function keptParts<T>(changes: RecordChanges<T>, parts: readonly ListPart[]): ListPart[] {
  const { before, after } = changes;
  const kept: ListPart[] = [];
  for (const run of changes.kept) {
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
