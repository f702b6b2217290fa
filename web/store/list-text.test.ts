import { describe, expect, it } from 'vitest';
import { createListText } from './list-text';

type Item = Record<string, unknown>;
const [a, b, c, d, e, f] = ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => ({ id, title: `"${id}" <&>`, tags: [id] }) as Item);
const odd: Item = { id: 'odd', title: 'x\u2028y', folder: undefined, extra: { nested: [1, null] } };
const replaced = (record: Item) => ({ ...record, title: 'Renamed' });
// A member's name and quotes inside the values before it, as titles may hold them.
const [g, h] = ['g', 'h'].map((id) => ({ id, title: `x "folder":"${id}" \\"folder":`, tags: ['folder', '"folder":'], folder: 'A', n: 1 }) as Item);
const refiled = (record: Item, folder: unknown = 'B / "q"\u2028\\') => ({ ...record, folder });
const nested: Item = { id: 'n', extra: { folder: 'A' }, folder: 'A' };
const listed: Item = { id: 'l', extra: [{ folder: 'A' }], folder: 'A' };

describe('createListText', () => {
  // Each case is a run of versions of one list; every version's text must be the list's own JSON.
  it.each([
    ['from empty to full and back', [[], [a, b, c], []]],
    ['one removed in the middle, then the first and the last', [[a, b, c, d, e], [a, b, d, e], [b, d]]],
    ['two removed far apart', [[a, b, c, d, e, f], [a, c, d, f]]],
    ['records added at the end and at the front', [[a, b], [a, b, c, d], [e, a, b, c, d]]],
    ['scattered replacements of the same length', [[a, b, c, d, e], [replaced(a), b, replaced(c), d, replaced(e)]]],
    ['a record moved down and another up', [[a, b, c, d, e, f], [b, c, d, a, e, f], [b, f, c, d, a, e]]],
    ['a record moved and another removed', [[a, b, c, d], [c, d, a]]],
    ['the same record twice', [[a, b, a], [a, b], [b, a, a, b]]],
    ['members that are left out or escaped', [[a, odd], [odd, a, odd]]],
    ['one member changed, its name and quotes in the values before it', [[a, g, b, h, c], [a, refiled(g), b, refiled(h), c], [a, g, b, refiled(h, 'A'), c]]],
    ['one member changed beside an object that holds the same name', [[a, nested, listed, b], [a, refiled(nested), refiled(listed), b]]],
    ['a member changed to another kind, added, or the members reordered', [[g, h, a], [refiled(g, 5), { ...h, isOrganized: true }, { tags: a.tags, title: a.title, id: a.id }]]],
    ['a changed record beside the one it took the place of', [[a, g, h], [g, refiled(g), h], [refiled(g), g, h]]],
  ])('%s', (_name, versions) => {
    const textOf = createListText<Item>();
    for (const version of versions) expect(textOf(version)).toBe(JSON.stringify(version));
  });

  // Records of a few characters stay within one part of the kept text; records of thousands,
  // some far longer than a part, make each edit copy across the parts' seams.
  it.each([
    ['short records', 40, () => ''],
    ['long records across parts', 120, (i: number) => (i % 40 === 0 ? 'w\u00e9'.repeat(70_000) : 'n\u4e2d'.repeat(900 + (i % 5) * 300))],
  ])('follows a long run of mixed edits: %s', (_name, size, filler) => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed % n;
    };
    const record = (id: string, i: number): Item => ({ id, note: filler(i) });
    let list: Item[] = Array.from({ length: size }, (_, i) => record(`r${i}`, i));
    const textOf = createListText<Item>();
    for (let step = 0; step < 300; step++) {
      const next = list.slice();
      const at = random(next.length + 1);
      const kind = random(5);
      if (kind === 0) next.splice(at, 0, record(`n${step}`, step));
      else if (kind === 1 && next.length > 0) next.splice(Math.min(at, next.length - 1), 1);
      else if (kind === 2 && next.length > 0) next[Math.min(at, next.length - 1)] = record(`t${step}`, step);
      else if (kind === 3 && next.length > 1) next.splice(random(next.length), 0, ...next.splice(Math.min(at, next.length - 1), 1));
      else next.splice(at, random(3), ...next.slice(0, random(3)));
      list = next;
      // Now and then the idle copying of parts gets a few steps in between.
      if (step % 5 === 4) {
        const copying = textOf.flattening();
        for (let k = 0; k < 3; k++) copying.next();
      }
      const expected = JSON.stringify(list);
      // In turn whole, in pieces, or made in steps first.
      if (step % 3 === 0) expect(textOf(list)).toBe(expected);
      else if (step % 3 === 1) expect(textOf.pieces(list).join('')).toBe(expected);
      else {
        for (const _ of textOf.steps(list));
        expect(textOf(list)).toBe(expected);
      }
    }
  });

  it('keeps a text made in steps right when another version is made before the steps end', () => {
    const textOf = createListText<Item>();
    const first = Array.from({ length: 3000 }, (_, i) => ({ id: `r${i}`, title: 'x'.repeat(200) }));
    textOf(first);
    const slow = [...first, { id: 'slow' }];
    const quick = [{ id: 'quick' }, ...first.slice(1)];
    const steps = textOf.steps(slow);
    steps.next();
    expect(textOf(quick)).toBe(JSON.stringify(quick));
    for (const _ of steps);
    // The steps began from the first version and end with the slow one's text.
    expect(textOf(slow)).toBe(JSON.stringify(slow));
    expect(textOf.pieces(quick).join('')).toBe(JSON.stringify(quick));
  });

  it('serialises only the records that are new since the last version', () => {
    const read: string[] = [];
    const counted = (id: string): Item =>
      Object.defineProperty({}, 'id', {
        enumerable: true,
        get: () => {
          read.push(id);
          return id;
        },
      });
    const list = Array.from({ length: 50 }, (_, i) => counted(`r${i}`));
    const textOf = createListText<Item>();
    textOf(list);
    read.length = 0;
    const fresh = counted('new');
    const next = [...list.slice(0, 10), ...list.slice(11, 40), fresh, ...list.slice(40)];
    const text = textOf(next);
    expect(read).toEqual(['new']);
    expect(text).toBe(JSON.stringify(next));
  });
});
