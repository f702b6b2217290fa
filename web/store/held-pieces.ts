/**
 * A piece of a text as sent to the thread that keeps the pieces of the text it was sent last: a
 * new piece itself, or where that thread already holds the same piece.
 */
export type PieceRef = string | number;

/** Where each piece of the last text sent stands in it, for the sender. */
export type SentPieces = ReadonlyMap<string, number>;

const LOOKED_UP = 64;

/**
 * The pieces of `pieces` as references into the text sent last: an edit of one record of a large
 * list changes one piece of about a hundred, and only that one need cross to the other thread.
 * Answers what was sent, to give with the next text.
 */
export function pieceRefs(pieces: readonly string[], sent: SentPieces): { refs: PieceRef[]; sent: SentPieces } {
  const refs: PieceRef[] = [];
  const next = new Map<string, number>();
  for (let i = 0; i < pieces.length; i++) {
    const piece = pieces[i];
    // Short pieces (the separators) cost less sent than looked up.
    if (piece.length < LOOKED_UP) {
      refs.push(piece);
      continue;
    }
    refs.push(sent.get(piece) ?? piece);
    if (!next.has(piece)) next.set(piece, i);
  }
  return { refs, sent: next };
}

/** The pieces the references stand for, given the pieces of the text received last. */
export function resolvedPieces(refs: readonly PieceRef[], held: readonly string[]): string[] {
  return refs.map((ref) => {
    if (typeof ref === 'string') return ref;
    const piece = held[ref];
    if (piece === undefined) throw new Error('a piece of the text was not held');
    return piece;
  });
}
