import { describe, expect, it } from 'vitest';
import { pieceRefs, type PieceRef, type SentPieces } from './held-pieces';
import { createListText } from './list-text';
import { NO_PARTS, nextParts, partText, type StoredParts } from './stored-parts';

type Item = { id: string; note: string };

// What the receiving thread makes of the references, given the text it holds.
let lastNumber = 0;
const resolved = (refs: readonly PieceRef[], held: StoredParts) => nextParts(refs, held, () => ++lastNumber);
const joined = (parts: StoredParts) => parts.pieces.map(partText).join('');

const crossedLength = (refs: ReturnType<typeof pieceRefs>['refs']) => refs.reduce<number>((n, ref) => n + (typeof ref === 'string' ? ref.length : 0), 0);

describe('pieces held by the other thread', () => {
  // The sender's and the receiver's view of one run of texts: each text, rebuilt from what
  // crossed and what the receiver held, must be the text itself. A text made but never sent
  // (another reader's) must not lead the next one astray.
  it('rebuilds every text of a run of edits exactly, sending little more than the records that changed', () => {
    const record = (i: number, note = 'n'): Item => ({ id: `r${i}`, note: (i % 7 === 0 ? 'w\u00e9\ud83d\ude00' : note).repeat(3000) });
    let list = Array.from({ length: 600 }, (_, i) => record(i));
    const textOf = createListText<Item>();
    let sent: SentPieces = new Map();
    let held = NO_PARTS;
    // A record moved far is written anew where it now stands, as a changed one.
    const edits: [string, (l: Item[]) => Item[], 'sent' | 'unsent', number[]?][] = [
      ['the first text', (l) => l, 'sent'],
      ['one removed', (l) => l.filter((_, i) => i !== 300), 'sent'],
      ['one renamed', (l) => l.map((r, i) => (i === 10 ? { ...r, note: 'renamed' } : r)), 'sent'],
      ['one moved far', (l) => [...l.slice(0, 100), ...l.slice(101, 400), l[100], ...l.slice(400)], 'sent', [399]],
      ['one added at the end', (l) => [...l, record(1000)], 'sent'],
      ['every tenth changed, as a folder moves', (l) => l.map((r, i) => (i % 10 === 3 ? { ...r, note: 'moved' } : r)), 'sent'],
      ['a version read but not sent', (l) => l.map((r, i) => (i % 10 === 5 ? { ...r, note: 'read' } : r)), 'unsent'],
      ['the next version after it', (l) => l.map((r, i) => (i % 10 === 7 ? { ...r, note: 'after' } : r)), 'sent'],
      ['every other removed', (l) => l.filter((_, i) => i % 2 === 0), 'sent'],
    ];
    for (const [name, edit, kind, moved = []] of edits) {
      const before = list;
      list = edit(list);
      const pieces = textOf.pieces(list);
      if (kind === 'unsent') continue;
      const made = pieceRefs(pieces, sent);
      const received = resolved(made.refs, held);
      expect(joined(received), name).toBe(JSON.stringify(list));
      const kept = new Set(before);
      const changed = list.filter((r, i) => !kept.has(r) || moved.includes(i)).reduce((n, r) => n + JSON.stringify(r).length, 0);
      const crossed = crossedLength(made.refs);
      if (name === 'the first text') expect(crossed).toBe(joined(received).length);
      // Besides the changed records, only separators cross: a record's at most, and the parts'.
      else if (name !== 'the next version after it') expect(crossed, name).toBeLessThanOrEqual(changed + list.length + pieces.length);
      sent = made.sent;
      held = received;
    }
  });

  // A record that differs from the one it replaced in one text member sends only that value;
  // one whose change cannot be found so safely is sent whole, and every text stays exact.
  it.each([
    ['a folder moved: only the new paths cross', (r: Item) => ({ ...r, note: 'moved/' + r.note.slice(0, 3) }), () => '"moved/xxx"'.length + 2],
    ['a member added: the records cross whole', (r: Item) => ({ ...r, extra: 'x' }), (r: Item) => JSON.stringify({ ...r, extra: 'x' }).length + 2],
  ])('%s', (_name, edit, crossesAtMost) => {
    const list = Array.from({ length: 400 }, (_, i) => ({ id: `r${i}`, note: 'xxx'.repeat(40 + (i % 9)) }));
    const textOf = createListText<Item>();
    const first = pieceRefs(textOf.pieces(list), new Map());
    const held = resolved(first.refs, NO_PARTS);
    const next = list.map((r, i) => (i % 10 === 4 ? edit(r) : r));
    const made = pieceRefs(textOf.pieces(next), first.sent);
    expect(joined(resolved(made.refs, held))).toBe(JSON.stringify(next));
    const changed = list.filter((_, i) => i % 10 === 4);
    // Each changed record's new text and the "," on each side of it; the brackets once.
    expect(crossedLength(made.refs)).toBeLessThanOrEqual(changed.reduce((n, r) => n + crossesAtMost(r), 2));
    expect(crossedLength(made.refs)).toBeGreaterThan(changed.length * 2);
  });

  it('rebuilds the text exactly when its parts were copied flat before they were sent', () => {
    const list = Array.from({ length: 400 }, (_, i) => ({ id: `r${i}`, note: 'xxx'.repeat(40) }));
    const textOf = createListText<Item>();
    const first = pieceRefs(textOf.pieces(list), new Map());
    const held = resolved(first.refs, NO_PARTS);
    const next = list.map((r, i) => (i % 10 === 4 ? { ...r, note: 'moved' } : r));
    textOf.pieces(next);
    for (const _ of textOf.flattening());
    const made = pieceRefs(textOf.pieces(next), first.sent);
    expect(joined(resolved(made.refs, held))).toBe(JSON.stringify(next));
  });

  it('sends a first text in references of about a part each, so that it crosses in many messages', () => {
    const list = Array.from({ length: 3000 }, (_, i) => ({ id: `r${i}`, note: 'n'.repeat(200) }));
    const made = pieceRefs(createListText<Item>().pieces(list), new Map());
    expect(joined(resolved(made.refs, NO_PARTS))).toBe(JSON.stringify(list));
    const lengths = made.refs.map((ref) => (typeof ref === 'string' ? ref.length : 0));
    expect(lengths.length).toBeGreaterThan(2);
    expect(Math.max(...lengths)).toBeLessThanOrEqual((1 << 18) + 300);
  });

  it('sends a text whole where nothing of it is held', () => {
    const made = pieceRefs(['[1,2]'], new Map());
    expect(made.refs).toEqual(['[1,2]']);
    expect(resolved(made.refs, resolved(['older'], NO_PARTS)).pieces).toEqual([['[1,2]']]);
  });

  it('fails plainly when a stretch referred to is not held', () => {
    const held = resolved(['abcd'], NO_PARTS);
    expect(() => resolved(['[', 3, 4, ']'], held)).toThrow('a piece of the text was not held');
    expect(() => resolved(['[', 0, ']'], held)).toThrow('a piece of the text was not held');
  });
});
