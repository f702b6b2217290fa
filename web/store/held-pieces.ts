import type { PartOrigin, TextPieces } from './list-text';

/**
 * A piece of a text as sent to the thread that keeps the text it was sent last under the same
 * key: new text itself, or a stretch of that text, where it starts and how long it is.
 */
export type PieceRef = string | readonly [start: number, length: number];

/** Where each part of the text sent last stands in it, by the part's id, for the sender. */
export type SentPieces = ReadonlyMap<number, number>;

/**
 * The pieces of `text` as references into the text sent last: an edit, a move of many records
 * included, sends only the records it changed, the rest crosses as places in what the other
 * thread holds. Answers what was sent, to give with the next text.
 */
export function pieceRefs(text: TextPieces, sent: SentPieces): { refs: PieceRef[]; sent: SentPieces } {
  const refs: PieceRef[] = [];
  const next = new Map<number, number>();
  // New text waits as a stretch of one piece, so that neighbouring new text crosses as one.
  let newOf: string | undefined;
  let newFrom = 0;
  let newTo = 0;
  const endNew = () => {
    if (newOf === undefined) return;
    refs.push(newFrom === 0 && newTo === newOf.length ? newOf : newOf.slice(newFrom, newTo));
    newOf = undefined;
  };
  const addNew = (piece: string, from: number, to: number) => {
    if (from === to) return;
    if (newOf === piece && newTo === from) {
      newTo = to;
      return;
    }
    endNew();
    newOf = piece;
    newFrom = from;
    newTo = to;
  };
  const addHeld = (start: number, length: number) => {
    endNew();
    const last = refs.at(-1);
    if (typeof last === 'object' && last[0] + last[1] === start) refs[refs.length - 1] = [last[0], last[1] + length];
    else refs.push([start, length]);
  };
  // A part made of stretches that are all held, with the new text between them.
  const addMade = (piece: string, madeOf: NonNullable<PartOrigin['madeOf']>) => {
    let at = 0;
    for (let k = 0; k < madeOf.length; k++) {
      const item = madeOf[k];
      const comma = k > 0 ? 1 : 0;
      if (typeof item === 'number') {
        addNew(piece, at, at + comma + item);
        at += comma + item;
        continue;
      }
      addNew(piece, at, at + comma);
      at += comma;
      const [id, from, to] = item;
      addHeld(sent.get(id)! + from, to - from);
      at += to - from;
    }
  };

  let place = 0;
  for (let i = 0; i < text.length; i++) {
    const piece = text[i];
    const origin = text.origins?.[i];
    if (origin !== undefined) next.set(origin.id, place);
    const held = origin === undefined ? undefined : sent.get(origin.id);
    if (held !== undefined) addHeld(held, piece.length);
    else if (origin?.madeOf?.every((item) => typeof item === 'number' || sent.has(item[0]))) addMade(piece, origin.madeOf);
    else addNew(piece, 0, piece.length);
    place += piece.length;
  }
  endNew();
  return { refs, sent: next };
}

/** The pieces the references stand for, given the text received last. */
export function resolvedPieces(refs: readonly PieceRef[], held: string): string[] {
  return refs.map((ref) => {
    if (typeof ref === 'string') return ref;
    const [start, length] = ref;
    if (start + length > held.length) throw new Error('a piece of the text was not held');
    return held.slice(start, start + length);
  });
}
