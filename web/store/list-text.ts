import { agreeingEnds } from './record-diff';

/**
 * A part of a text as its maker knows it: an id (from 1 up) that no other content ever has, and
 * where it is new, what it was made of, in order and joined by ",", as a run of numbers: a
 * stretch of a part of the version before as its id, where it starts in that part and its
 * length; new text as its length made negative; a 0 where the next joins the one before it with
 * no "," (a record of which one member changed).
 */
export interface PartOrigin {
  readonly id: number;
  readonly madeOf?: readonly number[];
  /**
   * The new text of `madeOf`, in order, while the part is a rope: a reader of the stretches alone
   * never reads the part.
   */
  readonly added?: readonly string[];
}

/**
 * A text as the pieces it is made of, in order: what the pieces joined would be; `origins`, where
 * known, tells the parts among them apart.
 */
export type TextPieces = readonly string[] & { readonly origins?: readonly (PartOrigin | undefined)[] };

/** The length of a text, whole or in pieces. */
export function textLength(text: string | TextPieces): number {
  if (typeof text === 'string') return text.length;
  let length = 0;
  for (const piece of text) length += piece.length;
  return length;
}

export function wholeText(text: string | TextPieces): string {
  return typeof text === 'string' ? text : text.join('');
}

/** Records looked at between two steps of `steps`. */
const RECORDS_PER_STEP = 500;
/** About how long each part of the text is: no part costs a frame to copy, encode or send. */
export const PART_LENGTH = 1 << 18;
// Ids of parts are never given twice, whichever maker gives them.
let lastPartId = 0;
// What a part that is still a rope of the pieces it was made of is marked with; a plain one with
// anything else.
const ROPE = -1;
const PLAIN = 0;

// Values whose text cannot hold a member of an object: strings, numbers, lists of them.
const flatValue = (value: unknown) =>
  typeof value !== 'object' || value === null || (Array.isArray(value) && value.every((item) => typeof item !== 'object' || item === null));

/**
 * The one member in which `next` differs from `before`, both plain objects with the same members
 * in the same order and that one a text in both, none of them holding an object: the text of
 * `next` is then that of `before` with the member's value swapped, found by its name.
 */
function changedMember(before: unknown, next: unknown): string | undefined {
  const plain = (record: unknown): record is Record<string, unknown> =>
    typeof record === 'object' && record !== null && Object.getPrototypeOf(record) === Object.prototype;
  if (!plain(before) || !plain(next)) return undefined;
  const keys = Object.keys(before);
  const nextKeys = Object.keys(next);
  if (keys.length !== nextKeys.length) return undefined;
  let changed: string | undefined;
  for (let k = 0; k < keys.length; k++) {
    const key = keys[k];
    const value = before[key];
    if (nextKeys[k] !== key || key === 'toJSON' || !flatValue(value)) return undefined;
    if (next[key] === value) continue;
    if (changed !== undefined || typeof value !== 'string' || typeof next[key] !== 'string') return undefined;
    changed = key;
  }
  return changed;
}

export interface ListText<T> {
  (list: readonly T[]): string;
  /** The same text in parts of a few hundred thousand characters, never joined. */
  pieces(list: readonly T[]): TextPieces;
  /**
   * Makes the text a few hundred records a step, for a caller that lets the page draw in
   * between; once the steps have run, the list's text is answered at once.
   */
  steps(list: readonly T[]): Generator<void, void, void>;
  /**
   * Copies the parts of the latest text that are still ropes into plain texts, a part a step:
   * work for an idle page, which the next edit that cuts through those parts would do otherwise.
   */
  flattening(): Generator<void, void, void>;
}

/**
 * Makes the compact JSON text of successive versions of a list whose records are replaced,
 * never changed in place: exactly `JSON.stringify(list)`. The text of the version before is
 * kept with where each record stands in it, so a record that is still in the list is copied
 * from there and only the records new since then are serialised. At 100,000 bookmarks that
 * turns most of a second of work after every edit into one copy of the text.
 *
 * The text is kept in parts, joined only when asked for whole: a whole text of many megabytes
 * that mixes narrow and wide characters costs the engine a long copy the first time it is read.
 */
export function createListText<T>(): ListText<T> {
  let before: readonly T[] = [];
  // The text is "[" + parts joined by "," + "]"; each part holds whole records.
  let parts: string[] = [];
  let partOrigins: PartOrigin[] = [];
  // Where each part starts in the text.
  let partStarts: number[] = [];
  // Whether each part is a plain text or a rope. A part copied flat keeps the code of its first
  // character, the read that made the engine copy it: an optimising engine leaves out a read
  // whose value goes nowhere, and the copy with it.
  let partPlain: number[] = [];
  // Where record i of `before` starts in the text; starts[i + 1] - 1 is where it ends.
  let starts = new Int32Array([1]);
  let whole: string | undefined = '[]';

  // Reads the version before as it was when it began: a text made in the meantime, in steps or
  // at once, takes its place only at the end.
  function* make(after: readonly T[]): Generator<void, void, void> {
    if (after === before) return;
    const from = before;
    const fromParts = parts;
    const fromOrigins = partOrigins;
    const fromPartStarts = partStarts;
    const fromStarts = starts;
    const fromPlain = partPlain;
    const nextParts: string[] = [];
    const nextOrigins: PartOrigin[] = [];
    const nextPartStarts: number[] = [];
    const nextPlain: number[] = [];
    let pieces: string[] = [];
    let sources: number[] = [];
    let added: string[] = [];
    let piecesLength = 0;
    let piecesStart = 0;
    // Where the first of `pieces` is a part of the version before, whole: its origin and whether it is plain.
    let firstKept: PartOrigin | undefined;
    let firstFlat = true;
    // A part of the version before, kept whole, keeps its id.
    const addPart = (part: string, place: number, madeOf: number[], newText: string[], kept: PartOrigin | undefined, flat: boolean) => {
      nextParts.push(part);
      nextPartStarts.push(place);
      nextOrigins.push(kept === undefined ? { id: ++lastPartId, madeOf, added: newText } : { id: kept.id });
      nextPlain.push(flat ? PLAIN : ROPE);
    };
    const endPart = () => {
      if (pieces.length === 0) return;
      if (pieces.length === 1) addPart(pieces[0], piecesStart, sources, added, firstKept, firstFlat);
      else {
        // Concatenated, not joined: the engines keep a rope, so the copy waits until the part is
        // read, which the write to the other thread never does (it sends the stretches).
        let part = pieces[0];
        for (let k = 1; k < pieces.length; k++) part = part + ',' + pieces[k];
        addPart(part, piecesStart, sources, added, undefined, false);
      }
      pieces = [];
      sources = [];
      added = [];
      piecesLength = 0;
    };
    // `piece` starts at `place` in the new text; it is new, or stands at `from` in the part of
    // the version before whose id is `sourceId`, which it is whole where `kept` is that part's
    // origin. `flat`: the piece is a plain text, not a rope.
    // `made`, where given, tells what the piece, a rope, was made of instead.
    const push = (piece: string, place: number, sourceId = 0, from = 0, kept?: PartOrigin, flat = true, made?: { madeOf: number[]; added: string[] }) => {
      if (piece.length >= PART_LENGTH / 2) {
        // Long enough to stand as a part of its own, uncopied.
        endPart();
        if (made !== undefined) addPart(piece, place, made.madeOf, made.added, undefined, false);
        else if (sourceId === 0) addPart(piece, place, [-piece.length], [piece], kept, flat);
        else addPart(piece, place, [sourceId, from, piece.length], [], kept, flat);
        return;
      }
      if (pieces.length === 0) {
        piecesStart = place;
        firstKept = kept;
        firstFlat = flat;
      }
      pieces.push(piece);
      if (made !== undefined) {
        sources.push(...made.madeOf);
        added.push(...made.added);
      } else if (sourceId === 0) {
        sources.push(-piece.length);
        added.push(piece);
      } else sources.push(sourceId, from, piece.length);
      piecesLength += piece.length + 1;
      if (piecesLength >= PART_LENGTH) endPart();
    };
    // The part of the text before in which `start` stands.
    const partAt = (start: number) => {
      let low = 0;
      let high = fromPartStarts.length - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (fromPartStarts[middle] <= start) low = middle;
        else high = middle - 1;
      }
      return low;
    };
    // The stretch [start, end) of the text before, which holds whole records, part by part.
    const pushStretch = (start: number, end: number, place: number) => {
      for (let p = partAt(start); p < fromParts.length && fromPartStarts[p] < end; p++) {
        const partStart = fromPartStarts[p];
        const part = fromParts[p];
        const from = Math.max(start, partStart) - partStart;
        const to = Math.min(end, partStart + part.length) - partStart;
        const whole = from === 0 && to === part.length;
        const piece = whole ? part : part.slice(from, to);
        push(piece, place + (partStart + from - start), fromOrigins[p].id, from, whole ? fromOrigins[p] : undefined, !whole || fromPlain[p] !== ROPE);
      }
    };
    const nextStarts = new Int32Array(after.length + 1);
    let at = 1;
    // A run of records that stand together in the text before, copied as one stretch.
    let runFrom = -1;
    let runTo = -1;
    let runPlace = 0;
    const endRun = () => {
      if (runFrom < 0) return;
      const shift = at - fromStarts[runFrom];
      for (let k = runFrom; k < runTo; k++) nextStarts[runPlace++] = fromStarts[k] + shift;
      const length = fromStarts[runTo] - 1 - fromStarts[runFrom];
      pushStretch(fromStarts[runFrom], fromStarts[runTo] - 1, at);
      at += length + 1;
      runFrom = -1;
    };
    const copy = (from: number, to: number, place: number) => {
      if (runFrom >= 0 && runTo === from) {
        runTo = to;
        return;
      }
      endRun();
      runFrom = from;
      runTo = to;
      runPlace = place;
    };

    // As in a whole list's text, where nothing else can stand.
    const pushNew = (record: T) => {
      const piece = JSON.stringify(record) ?? 'null';
      push(piece, at);
      return piece;
    };
    // A record in the place of one that differs from it in one text member (a folder move, a
    // rename): its text is that one's with the value swapped, so only the value is new. Answers
    // the text, or undefined where it cannot be made so. A record that only moved up or down by
    // one keeps its own text: its members are not read.
    const splice = (i: number, record: T): string | undefined => {
      const gone = from[i];
      if (after[i - 1] === gone || after[i + 1] === gone) return undefined;
      const key = changedMember(gone, record);
      if (key === undefined) return undefined;
      const p = partAt(fromStarts[i]);
      const part = fromParts[p];
      const recordFrom = fromStarts[i] - fromPartStarts[p];
      const recordTo = recordFrom + fromStarts[i + 1] - 1 - fromStarts[i];
      const name = `${JSON.stringify(key)}:`;
      const valueAt = part.indexOf(name, recordFrom) + name.length;
      const oldValue = JSON.stringify((gone as Record<string, unknown>)[key]);
      const valueTo = valueAt + oldValue.length;
      if (valueAt < name.length || valueTo > recordTo || !part.startsWith(oldValue, valueAt)) return undefined;
      const value = JSON.stringify((record as Record<string, unknown>)[key]);
      const piece = part.slice(recordFrom, valueAt) + value + part.slice(valueTo, recordTo);
      const id = fromOrigins[p].id;
      push(piece, at, 0, 0, undefined, false, { madeOf: [id, recordFrom, valueAt - recordFrom, 0, -value.length, 0, id, valueTo, recordTo - valueTo], added: [value] });
      return piece;
    };

    const { start, beforeEnd, afterEnd } = agreeingEnds(from, after);
    const sameLength = from.length === after.length;
    const standsAt = (k: number, record: T) => k >= start && k < beforeEnd && from[k] === record;
    // Built only when a record of the changed stretch stands nowhere near where it stood.
    let places: Map<T, number> | undefined;
    const placeBefore = (record: T, i: number, previous: number): number => {
      if (standsAt(previous + 1, record)) return previous + 1;
      if (sameLength) {
        // Replaced records, or one record moved: the others stand where they stood, or one place off.
        if (standsAt(i, record)) return i;
        if (standsAt(i + 1, record)) return i + 1;
        return standsAt(i - 1, record) ? i - 1 : -1;
      }
      if (places === undefined) {
        places = new Map();
        for (let k = beforeEnd - 1; k >= start; k--) places.set(from[k], k);
      }
      return places.get(record) ?? -1;
    };

    if (start > 0) copy(0, start, 0);
    let previous = start - 1;
    for (let i = start; i < afterEnd; i++) {
      if ((i - start) % RECORDS_PER_STEP === RECORDS_PER_STEP - 1) yield;
      const record = after[i];
      const place = placeBefore(record, i, previous);
      previous = place;
      if (place >= 0) {
        copy(place, place + 1, i);
        continue;
      }
      endRun();
      nextStarts[i] = at;
      const piece = (sameLength ? splice(i, record) : undefined) ?? pushNew(record);
      at += piece.length + 1;
    }
    if (afterEnd < after.length) copy(beforeEnd, from.length, afterEnd);
    endRun();
    endPart();
    nextStarts[after.length] = at;

    before = after;
    parts = nextParts;
    partOrigins = nextOrigins;
    partStarts = nextPartStarts;
    partPlain = nextPlain;
    starts = nextStarts;
    whole = undefined;
  }

  const made = (list: readonly T[]) => {
    for (const _ of make(list));
  };
  const textOf = (list: readonly T[]) => {
    made(list);
    whole ??= `[${parts.join(',')}]`;
    return whole;
  };
  const piecesOf = (list: readonly T[]): TextPieces => {
    made(list);
    const all = ['['];
    const origins: (PartOrigin | undefined)[] = [undefined];
    for (let p = 0; p < parts.length; p++) {
      if (p > 0) {
        all.push(',');
        origins.push(undefined);
      }
      all.push(parts[p]);
      origins.push(partOrigins[p]);
    }
    all.push(']');
    return Object.assign(all, { origins });
  };
  // Looks again at every step for the parts of the text as it stands then.
  function* flattening(): Generator<void, void, void> {
    for (;;) {
      const p = partPlain.indexOf(ROPE);
      if (p < 0) return;
      // Reading a character makes the engine copy the rope into one plain text. The new text
      // the part names is let go with the pieces: it was sent with the change, and a part not
      // held by the other thread is sent whole.
      partPlain[p] = parts[p].charCodeAt(0);
      const { id, madeOf } = partOrigins[p];
      partOrigins[p] = { id, madeOf };
      yield;
    }
  }
  return Object.assign(textOf, { pieces: piecesOf, steps: make, flattening });
}
