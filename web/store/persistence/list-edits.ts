import type { RecordChanges } from '../records/record-changes';
import { partHolding, recordStarts, type ListPart } from './list-parts';

/**
 * A list written as the list before it changed: runs of that list's records, `[from, count]`,
 * and records new since, `[text, count]` with `text` the JSON text of a list of `count` records,
 * in the order they stand. Stored beside the parts it applies to, so that a change of records
 * all over a long list reaches the disk as the few records it changed.
 */
export type RecordEdit = (readonly [number, number] | readonly [string, number])[];

/** One part of a list as read: its text where it is one, and how many records it holds. */
export interface ReadPart {
  readonly text: unknown;
  readonly count: number;
}

export const DAMAGED_EDIT = 'an edit of the list in IndexedDB is damaged';
export const MISSING_PART = 'a part of the list is missing from IndexedDB';

// An edit is worth writing only where the parts it stands for are several and far longer.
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

/** The edit that makes `changes.after` of `changes.before`: only records outside every kept run are serialised. */
export function recordEdit<T>(changes: RecordChanges<T>): RecordEdit {
  const { after, kept } = changes;
  const edit: RecordEdit = [];
  let at = 0;
  const fresh = (end: number) => {
    if (end <= at) return;
    const texts: string[] = [];
    for (let i = at; i < end; i++) texts.push(JSON.stringify(after[i]) ?? 'null');
    edit.push([`[${texts.join(',')}]`, end - at]);
  };
  for (const run of kept) {
    fresh(run.to);
    edit.push([run.from, run.length]);
    at = run.to + run.length;
  }
  fresh(after.length);
  return edit;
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
  if (!Array.isArray(edit)) throw new Error(DAMAGED_EDIT);
  const places: ListPart[] = [];
  let total = 0;
  for (const part of parts) {
    places.push({ id: 0, text: typeof part.text === 'string' ? part.text : '', from: total, count: part.count });
    total += part.count;
  }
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
  for (const entry of edit as unknown[]) {
    if (!Array.isArray(entry) || entry.length !== 2) throw new Error(DAMAGED_EDIT);
    const [from, count] = entry as [unknown, unknown];
    if (!Number.isSafeInteger(count) || (count as number) < 0) throw new Error(DAMAGED_EDIT);
    if (count === 0) continue;
    if (typeof from === 'string') {
      if (!from.startsWith('[') || !from.endsWith(']')) throw new Error(DAMAGED_EDIT);
      bodies.push({ body: from.slice(1, -1), count: count as number });
      continue;
    }
    if (!Number.isSafeInteger(from) || (from as number) < 0 || (from as number) + (count as number) > total) throw new Error(DAMAGED_EDIT);
    const end = (from as number) + (count as number);
    for (let at = from as number; at < end; ) {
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
