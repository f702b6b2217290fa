import type { RecordChanges } from '../records/record-changes';
import { partHolding, recordStarts, type ListPart } from './list-parts';

/**
 * A list written as the list before it changed: `runs` in pairs, `[from, count]` for a run of that
 * list's records and `[-1, count]` for the next `count` of `records`, the JSON text of a list of
 * every record new since, in the order they stand. Stored beside the parts it applies to, so that
 * a change of records all over a long list reaches the disk as the few records it changed.
 */
export interface RecordEdit {
  runs: number[];
  records: string;
}

const FRESH = -1;
/** Records serialised between two steps of `recordEditSteps`. */
const RECORDS_PER_STEP = 500;

/** One part of a list as read: its text where it is one, and how many records it holds. */
export interface ReadPart {
  readonly text: unknown;
  readonly count: number;
}

export const DAMAGED_EDIT = 'an edit of the list in IndexedDB is damaged';
export const MISSING_PART = 'a part of the list is missing from IndexedDB';

// An edit is worth writing only where the parts it stands for are several and far longer. A
// second way to store a list, kept for one figure: a folder moved at 100,000 bookmarks, whose
// records lie in every part, in storage within 1.5x of a plain write of the list and with no
// frame over 100 ms (bench/bookmarks/edit-frames.bench.mjs).
const EDIT_GAIN = 4;
const FEW_PARTS_LENGTH = 4 * (1 << 18);

/**
 * Whether `changes` are better written as an edit of the list before them than as the parts
 * they leave: `parts` are those of that list, all stored.
 */
export function worthAnEdit<T>(changes: RecordChanges<T>, parts: readonly ListPart[], kept: readonly ListPart[]): boolean {
  const length = parts.reduce((n, part) => n + part.text.length, 0);
  const unkept = length - kept.reduce((n, part) => n + part.text.length, 0);
  const fresh = changes.after.length - changes.kept.reduce((n, run) => n + run.length, 0);
  const recordLength = length / Math.max(1, changes.before.length);
  return unkept > FEW_PARTS_LENGTH && fresh * recordLength * EDIT_GAIN < unkept;
}

/**
 * Makes the edit that makes `changes.after` of `changes.before` a few hundred records a step, for
 * a caller that lets the page draw in between; only records outside every kept run are serialised.
 */
export function* recordEditSteps<T>(changes: RecordChanges<T>, made: (edit: RecordEdit) => void): Generator<void, void, void> {
  const { after, kept } = changes;
  const runs: number[] = [];
  const texts: string[] = [];
  let at = 0;
  function* fresh(end: number): Generator<void, void, void> {
    if (end <= at) return;
    runs.push(FRESH, end - at);
    for (; at < end; at++) {
      texts.push(JSON.stringify(after[at]) ?? 'null');
      if (texts.length % RECORDS_PER_STEP === 0) yield;
    }
  }
  for (const run of kept) {
    yield* fresh(run.to);
    runs.push(run.from, run.length);
    at = run.to + run.length;
  }
  yield* fresh(after.length);
  made({ runs, records: `[${texts.join(',')}]` });
}

/** `recordEditSteps` run to their end at once. */
export function recordEdit<T>(changes: RecordChanges<T>): RecordEdit {
  let edit: RecordEdit | undefined;
  for (const _ of recordEditSteps(changes, (made) => (edit = made)));
  return edit!;
}

/**
 * The parts a list read through its edits is made of, each edit applied to the parts before
 * it. Throws where an edit is damaged or names records of a part that cannot be read: what the
 * edits make of such a part is not known, so nothing of the list is taken as read.
 */
export function editedParts(parts: readonly ReadPart[], edits: readonly unknown[]): ReadPart[] {
  let read = [...parts];
  for (const edit of edits) read = applyRecordEdit(read, edit);
  return read;
}

function applyRecordEdit(parts: readonly ReadPart[], edit: unknown): ReadPart[] {
  if (typeof edit !== 'object' || edit === null) throw new Error(DAMAGED_EDIT);
  const { runs, records } = edit as Partial<RecordEdit>;
  if (!Array.isArray(runs) || runs.length % 2 !== 0 || typeof records !== 'string' || !records.startsWith('[')) throw new Error(DAMAGED_EDIT);
  const places: ListPart[] = [];
  let total = 0;
  for (const part of parts) {
    places.push({ id: 0, text: typeof part.text === 'string' ? part.text : '', from: total, count: part.count });
    total += part.count;
  }
  let freshCount = 0;
  for (let i = 0; i < runs.length; i += 2) {
    const [from, count] = [runs[i] as unknown, runs[i + 1] as unknown];
    if (!Number.isSafeInteger(from) || !Number.isSafeInteger(count) || (count as number) < 0) throw new Error(DAMAGED_EDIT);
    if (from === FRESH) freshCount += count as number;
    else if ((from as number) < 0 || (from as number) + (count as number) > total) throw new Error(DAMAGED_EDIT);
  }
  const freshStarts = recordStarts(records, freshCount);
  if (freshStarts === null) throw new Error(DAMAGED_EDIT);
  const starts = new Map<number, Int32Array>();
  const startsOf = (p: number): Int32Array => {
    let found = starts.get(p);
    if (found === undefined) {
      const text = parts[p].text;
      const read = typeof text === 'string' ? recordStarts(text, parts[p].count) : null;
      if (read === null) throw new Error(MISSING_PART);
      found = read;
      starts.set(p, found);
    }
    return found;
  };
  const bodies: { body: string; count: number }[] = [];
  let fresh = 0;
  for (let i = 0; i < runs.length; i += 2) {
    const [from, count] = [runs[i], runs[i + 1]];
    if (count === 0) continue;
    if (from === FRESH) {
      bodies.push({ body: records.slice(freshStarts[fresh], freshStarts[fresh + count] - 1), count });
      fresh += count;
      continue;
    }
    const end = from + count;
    for (let at = from; at < end; ) {
      const p = partHolding(places, at);
      const part = places[p];
      const first = at - part.from;
      const last = Math.min(end - part.from, part.count);
      const text = startsOf(p);
      bodies.push({ body: part.text.slice(text[first], text[last] - 1), count: last - first });
      at = part.from + last;
    }
  }
  if (bodies.length === 0) return [{ text: '[]', count: 0 }];
  return bodies.map(({ body, count }, i) => ({ text: `${i === 0 ? '[' : ','}${body}${i === bodies.length - 1 ? ']' : ''}`, count }));
}

/**
 * The text an edit record of an earlier version makes of the text before it: new texts, and
 * stretches of `before` as start and length. Throws where a reference is not one.
 */
export function applyTextEdit(refs: unknown, before: string): string {
  if (!Array.isArray(refs)) throw new Error(DAMAGED_EDIT);
  const pieces: string[] = [];
  for (let i = 0; i < refs.length; i++) {
    const ref: unknown = refs[i];
    if (typeof ref === 'string') {
      pieces.push(ref);
      continue;
    }
    const length: unknown = refs[++i];
    if (!Number.isSafeInteger(ref) || !Number.isSafeInteger(length) || (ref as number) < 0 || (length as number) < 0 || (ref as number) + (length as number) > before.length) throw new Error(DAMAGED_EDIT);
    pieces.push(before.slice(ref as number, (ref as number) + (length as number)));
  }
  return pieces.join('');
}
