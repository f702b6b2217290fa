import { describe, expect, it } from 'vitest';
import { PART_LENGTH, createListParts, partRecordsText, type ListPart } from './list-parts';

type Item = { id: string } & Record<string, unknown>;
const [a, b, c, d, e, f] = ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => ({ id, title: `"${id}" <&>`, tags: [id] }) as Item);
const odd: Item = { id: 'odd', title: 'x\u2028y', folder: undefined, extra: { nested: [1, null] } };
const replaced = (record: Item) => ({ ...record, title: 'Renamed' });
// A member's name and quotes inside the values before it, as titles may hold them.
const [g, h] = ['g', 'h'].map((id) => ({ id, title: `x "folder":"${id}" \\"folder":`, tags: ['folder', '"folder":'], folder: 'A', n: 1 }) as Item);
const refiled = (record: Item, folder: unknown = 'B / "q"\u2028\\') => ({ ...record, folder });
const nested: Item = { id: 'n', extra: { folder: 'A' }, folder: 'A' };
const listed: Item = { id: 'l', extra: [{ folder: 'A' }], folder: 'A' };

// Each part holds whole records, in order, and says how many and from where.
function expectWholeRecords(parts: readonly ListPart[], list: readonly Item[]): void {
  let at = 0;
  parts.forEach((part, i) => {
    expect(part.from).toBe(at);
    const records = JSON.parse(partRecordsText(part.text, i === 0, i === parts.length - 1)) as unknown[];
    expect(records).toHaveLength(part.count);
    expect(JSON.stringify(records)).toBe(JSON.stringify(list.slice(at, at + part.count)));
    at += part.count;
  });
  expect(at).toBe(list.length);
}

describe('createListParts', () => {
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
    const textOf = createListParts<Item>();
    for (const version of versions as Item[][]) {
      expect(textOf(version)).toBe(JSON.stringify(version));
      expectWholeRecords(textOf.parts(version), version);
    }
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
    const textOf = createListParts<Item>();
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
      const expected = JSON.stringify(list);
      // In turn whole, in pieces, or made in steps first.
      if (step % 3 === 0) expect(textOf(list)).toBe(expected);
      else if (step % 3 === 1) expectWholeRecords(textOf.parts(list), list);
      else {
        for (const _ of textOf.steps(list));
        expect(textOf(list)).toBe(expected);
      }
    }
  });

  it('keeps a text made in steps right when another version is made before the steps end', () => {
    const textOf = createListParts<Item>();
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
    expect(textOf.parts(quick).map((part) => part.text).join('')).toBe(JSON.stringify(quick));
  });

  it('serialises only the records new since the last version, and makes again only the parts an edit touched', () => {
    const read: string[] = [];
    // Records of a third of a part: three to a part.
    const counted = (id: string): Item =>
      Object.defineProperty({ id } as Item, 'title', {
        enumerable: true,
        get: () => {
          read.push(id);
          return 'x'.repeat(PART_LENGTH / 3);
        },
      });
    const list = Array.from({ length: 30 }, (_, i) => counted(`r${i}`));
    const textOf = createListParts<Item>();
    const before = textOf.parts(list);
    read.length = 0;
    const fresh = counted('new');
    const next = [...list.slice(0, 10), ...list.slice(11, 20), fresh, ...list.slice(20)];
    const after = textOf.parts(next);
    expect(read).toEqual(['new']);
    expect(after.map((part) => part.text).join('')).toBe(JSON.stringify(next));
    expectWholeRecords(after, next);
    // The parts of r10 and of where the new record went are made again; the others stay.
    const touched = before.filter((part) => (part.from <= 10 && part.from + part.count > 10) || (part.from <= 20 && part.from + part.count > 19));
    const ids = new Set(after.map((part) => part.id));
    expect(before.filter((part) => ids.has(part.id))).toHaveLength(before.length - touched.length);
  });

  it('cuts every new stretch at about a part and takes a short one in with the part after it', () => {
    const record = (i: number): Item => ({ id: `r${i}`, title: 'y'.repeat(1000) });
    const list = Array.from({ length: 2000 }, (_, i) => record(i));
    const textOf = createListParts<Item>();
    const parts = textOf.parts(list);
    // Every part but the last is at least a part long and less than a record longer.
    for (const part of parts.slice(0, -1)) expect(part.text.length).toBeGreaterThanOrEqual(PART_LENGTH);
    for (const part of parts) expect(part.text.length).toBeLessThan(PART_LENGTH + 1100);
    // One record renamed: its part is made again, the others stay; never a tiny part.
    const renamed = list.slice();
    renamed[700] = { ...list[700], title: 'z' };
    const after = textOf.parts(renamed);
    expect(after.length).toBeLessThanOrEqual(parts.length);
    expect(after.filter((part) => !parts.includes(part)).length).toBeLessThanOrEqual(2);
    expectWholeRecords(after, renamed);
  });

  it('takes the parts a list was read from, so that the next edit makes only what it touched', () => {
    // Quotes, brackets, commas and escapes inside texts, which must not be taken for the list's own.
    const list = Array.from({ length: 1200 }, (_, i) => ({ id: `r${i}`, title: `${'t'.repeat(800)} "q" {[,]} \\ \u2028 ,${i}`, tags: [`a,b`, `}`], n: { deep: [i, null] } }));
    const written = createListParts<Item>().parts(list);
    const textOf = createListParts<Item>();
    const adopted = textOf.adopt(list, written.map((part) => part.text), written.map((part) => part.count));
    expect(textOf(list)).toBe(JSON.stringify(list));
    // A record moved from the last part to the first: both are cut through, their records copied.
    const next = [list[1199], ...list.slice(1, 1199)];
    const after = textOf.parts(next);
    expect(after.filter((part) => adopted.some((held) => held.id === part.id)).length).toBeGreaterThanOrEqual(adopted.length - 2);
    expectWholeRecords(after, next);
    expect(textOf(next)).toBe(JSON.stringify(next));
  });
});
