import type { PieceRef } from './held-pieces';
import { PART_LENGTH } from './list-text';

/**
 * A text as the parts IndexedDB keeps it in, each a record of its own, so that an edit rewrites
 * the few parts it touched instead of the whole list. A part is held as the pieces it was made
 * of and joined only as it is written: a later text that cuts through it takes slices of its
 * pieces, and nothing is copied before IndexedDB copies it. `numbers[i]` names the record of
 * part i; `starts` has one entry more than the parts: the text's length.
 */
export interface StoredParts {
  readonly pieces: readonly (readonly string[])[];
  readonly numbers: readonly number[];
  readonly starts: readonly number[];
}

export const NO_PARTS: StoredParts = { pieces: [], numbers: [], starts: [0] };

export const partsLength = (parts: StoredParts) => parts.starts[parts.starts.length - 1];

/** A part's text, its pieces joined, as its record holds it. */
export const partText = (pieces: readonly string[]) => (pieces.length === 1 ? pieces[0] : pieces.join(''));

// Where each piece of a part starts in it, and its length last: found once a part is cut through.
const pieceStarts = new WeakMap<readonly string[], number[]>();
function startsOf(pieces: readonly string[]): number[] {
  let starts = pieceStarts.get(pieces);
  if (starts === undefined) {
    starts = [0];
    for (const piece of pieces) starts.push(starts[starts.length - 1] + piece.length);
    pieceStarts.set(pieces, starts);
  }
  return starts;
}

function lastAtOrBefore(starts: readonly number[], at: number, count: number): number {
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= at) low = middle;
    else high = middle - 1;
  }
  return low;
}

// The stretch [from, to) of a part, as slices of its pieces: nothing is copied.
function eachSlice(pieces: readonly string[], from: number, to: number, take: (slice: string) => void): void {
  if (pieces.length === 1) {
    take(from === 0 && to === pieces[0].length ? pieces[0] : pieces[0].slice(from, to));
    return;
  }
  const starts = startsOf(pieces);
  for (let k = lastAtOrBefore(starts, from, pieces.length); k < pieces.length && starts[k] < to; k++) {
    const piece = pieces[k];
    const start = Math.max(from, starts[k]) - starts[k];
    const end = Math.min(to, starts[k + 1]) - starts[k];
    if (end > start) take(start === 0 && end === piece.length ? piece : piece.slice(start, end));
  }
}

function charAt(pieces: readonly string[], at: number): number {
  if (pieces.length === 1) return pieces[0].charCodeAt(at);
  const starts = startsOf(pieces);
  const k = lastAtOrBefore(starts, at, pieces.length);
  return pieces[k].charCodeAt(at - starts[k]);
}

// Below this, new text is not stored as a part of its own: the part after it is written again
// with it, so that edits never leave a trail of tiny records.
const SMALL_PART = PART_LENGTH / 16;
// New text this short is looked for where the text before went on (the "," between two parts
// kept whole): found there, it keeps the stretch unbroken.
const SHORT_TEXT = 16;

const partAt = (parts: StoredParts, at: number) => lastAtOrBefore(parts.starts, at, parts.pieces.length);

function holdsAt(parts: StoredParts, text: string, at: number): boolean {
  if (at + text.length > partsLength(parts)) return false;
  let p = partAt(parts, at);
  for (let k = 0; k < text.length; k++) {
    while (parts.starts[p + 1] <= at + k) p++;
    if (charAt(parts.pieces[p], at + k - parts.starts[p]) !== text.charCodeAt(k)) return false;
  }
  return true;
}

/**
 * The parts of the text that `refs` stand for, given as new text and stretches of the text held,
 * `held`: a part of `held` that the text holds whole, in one unbroken stretch, is kept with its
 * number; the rest is cut into new parts, numbered by `number`. Throws where a stretch is not held.
 */
export function nextParts(refs: readonly PieceRef[], held: StoredParts, number: () => number): StoredParts {
  const pieces: (readonly string[])[] = [];
  const numbers: number[] = [];
  const starts = [0];
  const heldLength = partsLength(held);
  const add = (part: readonly string[], length: number, n: number) => {
    pieces.push(part);
    numbers.push(n);
    starts.push(starts[starts.length - 1] + length);
  };

  let pending: string[] = [];
  let pendingLength = 0;
  const flush = () => {
    if (pendingLength === 0) return;
    const part = pending;
    const length = pendingLength;
    pending = [];
    pendingLength = 0;
    if (length < 2 * PART_LENGTH) {
      add(part, length, number());
      return;
    }
    // One long new text (a first write) is cut; the last part takes what is left.
    const text = part.join('');
    let at = 0;
    while (text.length - at >= 2 * PART_LENGTH) {
      add([text.slice(at, at + PART_LENGTH)], PART_LENGTH, number());
      at += PART_LENGTH;
    }
    add([text.slice(at)], text.length - at, number());
  };
  const addNew = (text: string) => {
    if (text.length === 0) return;
    pending.push(text);
    pendingLength += text.length;
    if (pendingLength >= PART_LENGTH) flush();
  };
  const addPieces = (part: readonly string[], length: number) => {
    for (const piece of part) pending.push(piece);
    pendingLength += length;
    if (pendingLength >= PART_LENGTH) flush();
  };
  const addHeld = (start: number, length: number) => {
    if (length === 0) return;
    const end = start + length;
    for (let p = partAt(held, start); p < held.pieces.length && held.starts[p] < end; p++) {
      const partStart = held.starts[p];
      const partEnd = held.starts[p + 1];
      const whole = start <= partStart && end >= partEnd;
      if (whole && (pendingLength === 0 || pendingLength >= SMALL_PART)) {
        flush();
        add(held.pieces[p], partEnd - partStart, held.numbers[p]);
      } else if (whole) {
        addPieces(held.pieces[p], partEnd - partStart);
      } else {
        eachSlice(held.pieces[p], Math.max(start, partStart) - partStart, Math.min(end, partEnd) - partStart, addNew);
      }
    }
  };

  // The stretch being gathered, and where it ends: stretches that meet are taken as one.
  let from = 0;
  let to = 0;
  const endStretch = () => {
    addHeld(from, to - from);
    from = to;
  };
  for (let i = 0; i < refs.length; i++) {
    const ref = refs[i];
    if (typeof ref === 'string') {
      if (ref.length <= SHORT_TEXT && holdsAt(held, ref, to)) {
        to += ref.length;
        continue;
      }
      endStretch();
      addNew(ref);
      continue;
    }
    const length = refs[++i];
    if (typeof length !== 'number' || ref < 0 || length < 0 || ref + length > heldLength) throw new Error('a piece of the text was not held');
    if (ref !== to) {
      endStretch();
      from = ref;
    }
    to = ref + length;
  }
  endStretch();
  flush();
  return { pieces, numbers, starts };
}

/** `parts` cut again at the lengths of the records they are stored in, named by `numbers`; undefined where the lengths do not add up to the text. */
export function recut(parts: StoredParts, lengths: readonly number[], numbers: readonly number[]): StoredParts | undefined {
  if (lengths.length !== numbers.length) return undefined;
  let total = 0;
  for (const length of lengths) total += length;
  if (total !== partsLength(parts)) return undefined;
  const pieces: string[][] = [];
  const starts = [0];
  for (const length of lengths) {
    const start = starts[starts.length - 1];
    const end = start + length;
    const part: string[] = [];
    for (let p = partAt(parts, start); p < parts.pieces.length && parts.starts[p] < end; p++) {
      const partStart = parts.starts[p];
      eachSlice(parts.pieces[p], Math.max(start, partStart) - partStart, Math.min(end, parts.starts[p + 1]) - partStart, (slice) => part.push(slice));
    }
    pieces.push(part);
    starts.push(end);
  }
  return { pieces, numbers: [...numbers], starts };
}

const DAMAGED_EDIT = 'an edit of the list in IndexedDB is damaged';

/**
 * The text an edit record makes of the text before it: its references, new text and stretches
 * of `before` as two numbers in a row, in order. Throws where a reference is not one.
 */
export function applyEdit(refs: unknown, before: string): string {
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

/** How many UTF-16 units of new text the references carry, each stretch counted as a few. */
function editLength(refs: readonly PieceRef[]): number {
  let length = 0;
  for (const ref of refs) length += typeof ref === 'string' ? ref.length : 4;
  return length;
}

/** The length of the parts of `parts` that `stored` does not hold: what writing them whole copies. */
function unstoredLength(parts: StoredParts, stored: ReadonlySet<number>): number {
  let length = 0;
  for (let p = 0; p < parts.numbers.length; p++) if (!stored.has(parts.numbers[p])) length += parts.starts[p + 1] - parts.starts[p];
  return length;
}

// An edit is stored as its references, and the parts it touched are written later, once the
// writer is idle, where that copies far less: a move of records all over the list, whose parts
// are each written again, is on disk as soon as the few records it changed are.
const EDIT_GAIN = 4;
const FEW_PARTS = 4 * PART_LENGTH;

/** Whether a text is better stored as the edit of the one stored than as the parts it lacks. */
export function storedAsEdit(refs: readonly PieceRef[], parts: StoredParts, stored: ReadonlySet<number>): boolean {
  const unstored = unstoredLength(parts, stored);
  return unstored > FEW_PARTS && editLength(refs) * EDIT_GAIN < unstored;
}
