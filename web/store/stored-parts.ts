import type { PieceRef } from './held-pieces';
import { PART_LENGTH } from './list-text';

/**
 * A text as the parts IndexedDB keeps it in, each a record of its own, so that an edit rewrites
 * the few parts it touched instead of the whole list. `numbers[i]` names the record of part i;
 * `starts` has one entry more than the parts: the text's length.
 */
export interface StoredParts {
  readonly texts: readonly string[];
  readonly numbers: readonly number[];
  readonly starts: readonly number[];
}

export const NO_PARTS: StoredParts = { texts: [], numbers: [], starts: [0] };

export const partsLength = (parts: StoredParts) => parts.starts[parts.starts.length - 1];

// Below this, new text is not stored as a part of its own: the part after it is written again
// with it, so that edits never leave a trail of tiny records.
const SMALL_PART = PART_LENGTH / 16;
// New text this short is looked for where the text before went on (the "," between two parts
// kept whole): found there, it keeps the stretch unbroken.
const SHORT_TEXT = 16;

function partAt(parts: StoredParts, at: number): number {
  let low = 0;
  let high = parts.texts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (parts.starts[middle] <= at) low = middle;
    else high = middle - 1;
  }
  return low;
}

function holdsAt(parts: StoredParts, text: string, at: number): boolean {
  if (at + text.length > partsLength(parts)) return false;
  let p = partAt(parts, at);
  for (let k = 0; k < text.length; k++) {
    while (parts.starts[p + 1] <= at + k) p++;
    if (parts.texts[p].charCodeAt(at + k - parts.starts[p]) !== text.charCodeAt(k)) return false;
  }
  return true;
}

/**
 * The parts of the text that `refs` stand for, given as new text and stretches of the text held,
 * `held`: a part of `held` that the text holds whole, in one unbroken stretch, is kept with its
 * number; the rest is cut into new parts, numbered by `number`. Throws where a stretch is not held.
 */
export function nextParts(refs: readonly PieceRef[], held: StoredParts, number: () => number): StoredParts {
  const texts: string[] = [];
  const numbers: number[] = [];
  const starts = [0];
  const heldLength = partsLength(held);
  const add = (text: string, n: number) => {
    texts.push(text);
    numbers.push(n);
    starts.push(starts[starts.length - 1] + text.length);
  };

  let pending: string[] = [];
  let pendingLength = 0;
  const flush = () => {
    if (pendingLength === 0) return;
    const text = pending.length === 1 ? pending[0] : pending.join('');
    pending = [];
    pendingLength = 0;
    // One long new text (a first write) is cut; the last part takes what is left.
    let at = 0;
    while (text.length - at >= 2 * PART_LENGTH) {
      add(text.slice(at, at + PART_LENGTH), number());
      at += PART_LENGTH;
    }
    add(at === 0 ? text : text.slice(at), number());
  };
  const addNew = (text: string) => {
    if (text.length === 0) return;
    pending.push(text);
    pendingLength += text.length;
    if (pendingLength >= PART_LENGTH) flush();
  };
  const addHeld = (start: number, length: number) => {
    if (length === 0) return;
    const end = start + length;
    for (let p = partAt(held, start); p < held.texts.length && held.starts[p] < end; p++) {
      const partStart = held.starts[p];
      const partEnd = held.starts[p + 1];
      const whole = start <= partStart && end >= partEnd;
      if (whole && (pendingLength === 0 || pendingLength >= SMALL_PART)) {
        flush();
        add(held.texts[p], held.numbers[p]);
      } else {
        addNew(whole ? held.texts[p] : held.texts[p].slice(Math.max(start, partStart) - partStart, Math.min(end, partEnd) - partStart));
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
  return { texts, numbers, starts };
}

/** `parts` cut again at the lengths of the records they are stored in, named by `numbers`; undefined where the lengths do not add up to the text. */
export function recut(parts: StoredParts, lengths: readonly number[], numbers: readonly number[]): StoredParts | undefined {
  if (lengths.length !== numbers.length) return undefined;
  let total = 0;
  for (const length of lengths) total += length;
  if (total !== partsLength(parts)) return undefined;
  const whole = parts.texts.join('');
  const texts: string[] = [];
  const starts = [0];
  for (const length of lengths) {
    const start = starts[starts.length - 1];
    texts.push(whole.slice(start, start + length));
    starts.push(start + length);
  }
  return { texts, numbers: [...numbers], starts };
}
