import { describe, expect, it } from 'vitest';
import { pieceRefs, type SentPieces } from './held-pieces';
import { PART_LENGTH, createListText } from './list-text';
import { NO_PARTS, applyEdit, nextParts, partText, recut, storedAsEdit, type StoredParts } from './stored-parts';

type Item = { id: string; folder: string; note: string };

const texts = (parts: StoredParts) => parts.pieces.map(partText);
const joined = (parts: StoredParts) => texts(parts).join('');

describe('the parts a list is stored in', () => {
  // The page's own texts and references, as the worker gets them: each edit of a few records
  // writes a part or two again, and the parts stay of a size, edit after edit. A folder move,
  // which touches every part, is stored as its references, and they make the list's text.
  it('writes again only the parts an edit touched, and never leaves a trail of small parts', () => {
    const record = (i: number): Item => ({ id: `r${i}`, folder: i % 10 === 3 ? 'Work' : 'Home', note: (i % 7 === 0 ? 'w\u00e9\ud83d\ude00' : 'n').repeat(300 + (i % 50)) });
    let list = Array.from({ length: 6000 }, (_, i) => record(i));
    const textOf = createListText<Item>();
    let sent: SentPieces = new Map();
    let held = NO_PARTS;
    let lastNumber = 0;
    const middle = () => Math.floor(list.length / 2);
    const edits: [string, (l: Item[]) => Item[], number, boolean][] = [
      ['the first text', (l) => l, Infinity, false],
      ['one removed', (l) => l.filter((_, i) => i !== middle()), 2, false],
      ['one renamed', (l) => l.map((r, i) => (i === 10 ? { ...r, note: 'renamed' } : r)), 2, false],
      ['one added at the end', (l) => [...l, record(9000)], 2, false],
      ['one moved far', (l) => [...l.slice(0, 100), ...l.slice(101, 4000), l[100], ...l.slice(4000)], 4, false],
      ['a folder moved', (l) => l.map((r) => (r.folder === 'Work' ? { ...r, folder: 'Home/Work' } : r)), Infinity, true],
      ...Array.from({ length: 40 }, (_, k): [string, (l: Item[]) => Item[], number, boolean] => [`removal ${k}`, (l) => l.filter((_, i) => i !== (k * 149) % l.length), 2, false]),
    ];
    for (const [name, edit, mostWritten, asEdit] of edits) {
      const before = joined(held);
      list = edit(list);
      const made = pieceRefs(textOf.pieces(list), sent);
      const next = nextParts(made.refs, held, () => ++lastNumber);
      expect(joined(next), name).toBe(JSON.stringify(list));
      const stored = new Set(held.numbers);
      expect(storedAsEdit(made.refs, next, stored), name).toBe(asEdit);
      if (asEdit) expect(applyEdit(made.refs, before) === joined(next), name).toBe(true);
      expect(next.numbers.filter((n) => !stored.has(n)).length, name).toBeLessThanOrEqual(mostWritten);
      expect(new Set(next.numbers).size, name).toBe(next.numbers.length);
      const lengths = texts(next).map((text) => text.length);
      for (let p = 0; p < lengths.length; p++) {
        expect(next.starts[p + 1] - next.starts[p]).toBe(lengths[p]);
        expect(lengths[p], name).toBeLessThan(3 * PART_LENGTH);
        if (p < lengths.length - 1) expect(lengths[p], name).toBeGreaterThanOrEqual(PART_LENGTH / 16);
      }
      sent = made.sent;
      held = next;
    }
  });

  it('cuts a text that crosses whole into parts of about a part length', () => {
    const text = 'x'.repeat(5 * PART_LENGTH + 17);
    const parts = nextParts([text], NO_PARTS, () => 7);
    expect(texts(parts).map((t) => t.length)).toEqual([PART_LENGTH, PART_LENGTH, PART_LENGTH, PART_LENGTH, PART_LENGTH + 17]);
    expect(joined(parts)).toBe(text);
  });

  it.each([
    ['lengths that make the text', [3, 0, 4], [5, 9, 2], ['abc', '', 'defg']],
    ['lengths too short', [3, 3], [5, 9], undefined],
    ['more numbers than lengths', [7], [5, 9], undefined],
  ])('cuts a text read from its records again where they were cut: %s', (_name, lengths, numbers, cutTexts) => {
    const held = nextParts(['ab', 'cdefg'], NO_PARTS, () => 1);
    const cut = recut(held, lengths, numbers);
    expect(cut && texts(cut)).toEqual(cutTexts);
    if (cut !== undefined) expect(cut.numbers).toEqual(numbers);
  });
});

describe('an edit record', () => {
  it.each([
    ['new text and stretches of the text before', ['<', 2, 3, '>', 0, 1], 'abcdef', '<cde>a'],
    ['nothing but new text', ['x'], 'abc', 'x'],
    ['no references: an empty text', [], 'abc', ''],
    ['a stretch past the end', [4, 3], 'abcdef', undefined],
    ['a stretch without its length', [0], 'abc', undefined],
    ['a negative start', [-1, 1], 'abc', undefined],
    ['a number that is not a whole one', [0.5, 1], 'abc', undefined],
    ['another kind of value', [{}], 'abc', undefined],
    ['not a list', 'abc', 'abc', undefined],
  ])('makes the next text of the one before: %s', (_name, refs, before, after) => {
    if (after === undefined) expect(() => applyEdit(refs, before)).toThrow('damaged');
    else expect(applyEdit(refs, before)).toBe(after);
  });
});
