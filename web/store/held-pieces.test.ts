import { describe, expect, it } from 'vitest';
import { pieceRefs, resolvedPieces, type SentPieces } from './held-pieces';
import { createListText } from './list-text';

type Item = { id: string; note: string };

describe('pieces held by the other thread', () => {
  // The sender's and the receiver's view of one run of texts: each text, rebuilt from what
  // crossed and what the receiver held, must be the text itself.
  it('rebuilds every text of a run of edits exactly, sending only the pieces that changed', () => {
    const record = (i: number): Item => ({ id: `r${i}`, note: (i % 7 === 0 ? 'w\u00e9\ud83d\ude00' : 'n').repeat(3000) });
    let list = Array.from({ length: 600 }, (_, i) => record(i));
    const textOf = createListText<Item>();
    let sent: SentPieces = new Map();
    let held: string[] = [];
    const edits: ((l: Item[]) => Item[])[] = [
      (l) => l,
      (l) => l.filter((_, i) => i !== 300),
      (l) => l.map((r, i) => (i === 10 ? { ...r, note: 'renamed' } : r)),
      (l) => [...l.slice(0, 100), ...l.slice(101, 400), l[100], ...l.slice(400)],
      (l) => [...l, record(1000)],
      (l) => l.filter((_, i) => i % 2 === 0),
    ];
    const whole = textOf.pieces(list).join('').length;
    for (const [step, edit] of edits.entries()) {
      list = edit(list);
      const pieces = textOf.pieces(list);
      const made = pieceRefs(pieces, sent);
      const received = resolvedPieces(made.refs, held);
      expect(received.join('')).toBe(JSON.stringify(list));
      const crossed = made.refs.reduce<number>((n, ref) => n + (typeof ref === 'string' ? ref.length : 0), 0);
      // The first text crosses whole; an edit of one record, about one part of it.
      if (step === 0) expect(crossed).toBe(whole);
      if (step > 0 && step < 3) expect(crossed).toBeLessThan(whole / 4);
      sent = made.sent;
      held = received;
    }
  });

  it('fails plainly when a piece referred to is not held', () => {
    expect(() => resolvedPieces(['[', 3, ']'], ['a'])).toThrow('a piece of the text was not held');
  });
});
