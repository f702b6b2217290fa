import { PART_LENGTH, type TextPieces } from './list-text';

/**
 * A piece of a text as sent to the thread that keeps the text it was sent last under the same
 * key: new text itself, or a stretch of that text as two numbers in a row, where it starts and
 * how long it is (numbers cross far cheaper than small arrays).
 */
export type PieceRef = string | number;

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
  // Neighbouring new text crosses as one, concatenated: the engine copies it once, as it sends it.
  // A run of it ends at about a part's length, so that a sender can split what it sends.
  let newText: string | undefined;
  const endNew = () => {
    if (newText === undefined) return;
    refs.push(newText);
    newText = undefined;
  };
  const addNew = (text: string) => {
    if (text.length === 0) return;
    if (newText !== undefined && newText.length + text.length > PART_LENGTH) endNew();
    newText = newText === undefined ? text : newText + text;
  };
  const addHeld = (start: number, length: number) => {
    endNew();
    const n = refs.length;
    const lastStart = refs[n - 2];
    const lastLength = refs[n - 1];
    if (typeof lastStart === 'number' && typeof lastLength === 'number' && lastStart + lastLength === start) refs[n - 1] = lastLength + length;
    else refs.push(start, length);
  };
  // A part made of stretches that are all held, with the new text between them, which is read
  // from `added`: the part itself, possibly a rope not yet copied, is never read.
  const addMade = (madeOf: readonly number[], added: readonly string[]) => {
    let next = 0;
    let joined = true;
    for (let k = 0; k < madeOf.length; ) {
      if (madeOf[k] === 0) {
        joined = true;
        k += 1;
        continue;
      }
      if (!joined) addNew(',');
      joined = false;
      if (madeOf[k] < 0) {
        addNew(added[next++]);
        k += 1;
        continue;
      }
      addHeld(sent.get(madeOf[k])! + madeOf[k + 1], madeOf[k + 2]);
      k += 3;
    }
  };
  const allHeld = (madeOf: readonly number[]) => {
    for (let k = 0; k < madeOf.length; k += madeOf[k] <= 0 ? 1 : 3) if (madeOf[k] > 0 && !sent.has(madeOf[k])) return false;
    return true;
  };

  let place = 0;
  for (let i = 0; i < text.length; i++) {
    const piece = text[i];
    const origin = text.origins?.[i];
    if (origin !== undefined) next.set(origin.id, place);
    const held = origin === undefined ? undefined : sent.get(origin.id);
    if (held !== undefined) addHeld(held, piece.length);
    else if (origin?.madeOf !== undefined && origin.added !== undefined && allHeld(origin.madeOf)) addMade(origin.madeOf, origin.added);
    else addNew(piece);
    place += piece.length;
  }
  endNew();
  return { refs, sent: next };
}
