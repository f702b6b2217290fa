import { describe, expect, it } from 'vitest';
import { changesBetween, recordChanges, type RecordChanges } from './record-changes';

interface Rec {
  id: string;
  v?: number;
}

const list = (count: number, prefix = 'r'): Rec[] => Array.from({ length: count }, (_, i) => ({ id: `${prefix}${i}` }));
const copyOf = (record: Rec): Rec => ({ ...record, v: (record.v ?? 0) + 1 });

/** Every place of both lists is told exactly once, and each kind holds what it says: the faults found. */
function faultsOf<T extends Rec>(changes: RecordChanges<T>): string[] {
  const { before, after, kept, went, came, changed, moved } = changes;
  const faults: string[] = [];
  const seenBefore = new Array<number>(before.length).fill(0);
  const seenAfter = new Array<number>(after.length).fill(0);
  let lastTo = -1;
  let lastFrom = -1;
  for (const run of kept) {
    if (run.length <= 0 || run.to <= lastTo || run.from <= lastFrom) faults.push(`run out of order at ${run.to}`);
    for (let i = 0; i < run.length; i++) {
      if (after[run.to + i] !== before[run.from + i]) faults.push(`kept place ${run.to + i} differs`);
      seenBefore[run.from + i]++;
      seenAfter[run.to + i]++;
    }
    lastTo = run.to + run.length - 1;
    lastFrom = run.from + run.length - 1;
  }
  for (const place of went) seenBefore[place]++;
  for (const place of came) seenAfter[place]++;
  for (const { from, to } of changed) {
    if (after[to].id !== before[from].id || after[to] === before[from]) faults.push(`changed ${from}->${to} is not a new object of its id`);
    seenBefore[from]++;
    seenAfter[to]++;
  }
  for (const { from, to } of moved) {
    if (after[to] !== before[from]) faults.push(`moved ${from}->${to} is not the same object`);
    seenBefore[from]++;
    seenAfter[to]++;
  }
  seenBefore.forEach((n, i) => n !== 1 && faults.push(`place ${i} before told ${n} times`));
  seenAfter.forEach((n, i) => n !== 1 && faults.push(`place ${i} after told ${n} times`));
  // Where no id is held twice, an id that went is held by no record after, one that came by none before.
  const idsAfter = new Set(after.map((r) => r.id));
  const idsBefore = new Set(before.map((r) => r.id));
  if (idsBefore.size === before.length && idsAfter.size === after.length) {
    for (const place of went) if (idsAfter.has(before[place].id)) faults.push(`went ${place} is still held`);
    for (const place of came) if (idsBefore.has(after[place].id)) faults.push(`came ${place} was held`);
  }
  return faults;
}

const expectSound = <T extends Rec>(changes: RecordChanges<T>) => expect(faultsOf(changes)).toEqual([]);

const [a, b, c, d, e] = list(5);
const b2 = copyOf(b);
const e2 = copyOf(e);
const x = { id: 'x' };

describe('recordChanges', () => {
  it.each([
    ['nothing changed', [a, b, c], [a, b, c], { kept: [{ from: 0, to: 0, length: 3 }], went: [], came: [], changed: [], moved: [] }],
    ['both empty', [], [], { kept: [], went: [], came: [], changed: [], moved: [] }],
    ['one removed', [a, b, c], [a, c], { kept: [{ from: 0, to: 0, length: 1 }, { from: 2, to: 1, length: 1 }], went: [1], came: [], changed: [], moved: [] }],
    ['one added at the end', [a, b], [a, b, x], { kept: [{ from: 0, to: 0, length: 2 }], went: [], came: [2], changed: [], moved: [] }],
    ['everything removed', [a, b], [], { kept: [], went: [0, 1], came: [], changed: [], moved: [] }],
    ['one replaced in place', [a, b, c], [a, b2, c], { kept: [{ from: 0, to: 0, length: 1 }, { from: 2, to: 2, length: 1 }], went: [], came: [], changed: [{ from: 1, to: 1 }], moved: [] }],
    ['one moved forward', [a, b, c, d, e], [a, c, d, b, e], { kept: [{ from: 0, to: 0, length: 1 }, { from: 2, to: 1, length: 2 }, { from: 4, to: 4, length: 1 }], went: [], came: [], changed: [], moved: [{ from: 1, to: 3 }] }],
    ['one moved back as a copy', [a, b, c, d, e], [e2, a, b, c, d], { kept: [{ from: 0, to: 1, length: 4 }], went: [], came: [], changed: [{ from: 4, to: 0 }], moved: [] }],
    ['one removed at one end and another added at the other', [a, b, c, d], [b, c, d, x], { kept: [{ from: 1, to: 0, length: 3 }], went: [0], came: [3], changed: [], moved: [] }],
    ['one replaced by another id in place', [a, b, c], [a, x, c], { kept: [{ from: 0, to: 0, length: 1 }, { from: 2, to: 2, length: 1 }], went: [1], came: [1], changed: [], moved: [] }],
    ['two swapped pairs', [a, b, c, d, e], [c, d, a, b, e], { kept: [{ from: 2, to: 0, length: 2 }, { from: 4, to: 4, length: 1 }], went: [], came: [], changed: [], moved: [{ from: 0, to: 2 }, { from: 1, to: 3 }] }],
  ])('%s', (_name, before, after, expected) => {
    const changes = recordChanges(before, after);
    expect({ kept: changes.kept, went: changes.went, came: changes.came, changed: changes.changed, moved: changes.moved }).toEqual(expected);
    expectSound(changes);
  });

  // One record taken out and put back elsewhere, as itself or as a copy, is told as that record alone.
  it.each([
    ['one moved forward', [a, b, c, d, e], [a, c, d, b, e], { moved: [{ from: 1, to: 3 }], changed: [] }],
    ['one moved back', [a, b, c, d, e], [a, d, b, c, e], { moved: [{ from: 3, to: 1 }], changed: [] }],
    ['one moved forward as a copy', [a, b, c, d, e], [a, c, d, b2, e], { moved: [], changed: [{ from: 1, to: 3 }] }],
    ['the last moved to the front as a copy', [a, b, c, d, e], [e2, a, b, c, d], { moved: [], changed: [{ from: 4, to: 0 }] }],
    ['two neighbours swapped', [a, b, c], [b, a, c], { moved: [{ from: 0, to: 1 }], changed: [] }],
    ['one moved and another replaced', [a, b, c, d, e], [a, c, d, b, e2], { moved: [{ from: 1, to: 3 }], changed: [{ from: 4, to: 4 }] }],
  ])('a record moved: %s', (_name, before, after, expected) => {
    const changes = recordChanges(before, after);
    expect({ moved: changes.moved, changed: changes.changed, went: changes.went, came: changes.came }).toEqual({ ...expected, went: [], came: [] });
    expectSound(changes);
  });

  it('keeps the most records in order when one moves to the front', () => {
    const before = list(10);
    const after = [before[9], ...before.slice(0, 9)];
    after.splice(4, 1, copyOf(before[3]));
    const changes = recordChanges(before, after);
    expectSound(changes);
    expect(changes.moved).toEqual([{ from: 9, to: 0 }]);
    expect(changes.changed).toEqual([{ from: 3, to: 4 }]);
  });

  it('tells a record held twice apart by identity, and a copy of it as changed', () => {
    const before = [a, b, a, c];
    const copy = { ...a };
    const after = [c, a, copy, b];
    const changes = recordChanges(before, after);
    expectSound(changes);
    expect(changes.went).toEqual([]);
    expect(changes.came).toEqual([]);
    expect(changes.changed).toHaveLength(1);
  });

  it('tells an id held more times after as came, fewer as went', () => {
    expect(recordChanges([a, c], [a, copyOf(a), c]).came).toEqual([1]);
    expect(recordChanges([a, b, a, c], [a, b, c]).went).toEqual([2]);
  });

  // The common edits of a large library read no id, or only those of the records they touched.
  it.each([
    ['one removed', (l: Rec[]) => l.toSpliced(500, 1), 0],
    ['one replaced', (l: Rec[]) => l.with(500, copyOf(l[500])), 2],
    ['one moved across the list as a copy', (l: Rec[]) => [...l.slice(1, 900), copyOf(l[0]), ...l.slice(900)], 2],
  ])('reads few ids: %s', (_name, edit, most) => {
    let reads = 0;
    const before = Array.from({ length: 1000 }, (_, i) => ({
      get id() {
        reads++;
        return `w${i}`;
      },
    }));
    const after = edit(before);
    reads = 0;
    recordChanges(before, after);
    expect(reads).toBeLessThanOrEqual(most);
  });

  it('tells a folder of records replaced across a large list by place alone', () => {
    const before = list(100_000);
    const after = before.slice();
    for (let i = 5; i < after.length; i += 1000) after[i] = copyOf(after[i]);
    const changes = recordChanges(before, after);
    expectSound(changes);
    expect(changes.changed).toHaveLength(100);
    expect(changes.kept).toHaveLength(101);
    expect(changes.went.length + changes.came.length + changes.moved.length).toBe(0);
  });

  it('tells every other record of a very large list replaced', () => {
    const before = list(300_000);
    const after = before.map((r, i) => (i % 2 === 0 ? copyOf(r) : r));
    const changes = recordChanges(before, after);
    expect(changes.changed).toHaveLength(150_000);
    expect(changes.kept).toHaveLength(150_000);
  });

  // Random edits of every kind the store makes, all at once, each checked for soundness.
  it('is sound for random edits', () => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    for (let round = 0; round < 300; round++) {
      const before = list(random(40), `k${round % 3}-`);
      // Some ids held twice, as a library may hold them.
      if (before.length > 3 && random(4) === 0) before.push(before[random(before.length)]);
      if (before.length > 3 && random(4) === 0) before.push({ id: before[random(before.length)].id });
      const after = before.slice();
      for (let edit = random(5); edit >= 0; edit--) {
        const kind = random(4);
        if (kind === 0 && after.length > 0) after.splice(random(after.length), 1);
        else if (kind === 1) after.splice(random(after.length + 1), 0, { id: `new${round}-${edit}` });
        else if (kind === 2 && after.length > 0) {
          const at = random(after.length);
          after[at] = copyOf(after[at]);
        } else if (after.length > 0) {
          const [moving] = after.splice(random(after.length), 1);
          after.splice(random(after.length + 1), 0, random(2) === 0 ? moving : copyOf(moving));
        }
      }
      expectSound(recordChanges(before, after));
    }
  });
});

describe('changesBetween', () => {
  it('works a change out once for every index that follows it', () => {
    const before = list(3);
    const after = [before[0], before[2]];
    const first = changesBetween(before, after);
    expect(changesBetween(before, after)).toBe(first);
    expect(first.went).toEqual([1]);
  });

  it('answers the change asked for, not another one to the same list', () => {
    const older = list(3);
    const before = older.slice(1);
    const after = before.slice(1);
    changesBetween(before, after);
    const skipped = changesBetween(older, after);
    expect(skipped.before).toBe(older);
    expect(skipped.went).toEqual([0, 1]);
  });
});
