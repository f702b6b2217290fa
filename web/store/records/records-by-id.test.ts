import { describe, expect, it } from 'vitest';
import { recordsById, recordsByIdSteps, type IdentifiedRecord } from './records-by-id';

const record = (id: string): IdentifiedRecord => ({ id });
const [a, b, c, d] = ['a', 'b', 'c', 'd'].map(record);
const a2 = record('a');
const rest = Array.from({ length: 6 }, () => record('e'));

function lookUpAll(list: readonly IdentifiedRecord[]) {
  const byId = recordsById(list, true)!;
  return Object.fromEntries(['a', 'b', 'c', 'd', 'e'].map((id) => [id, [...byId(id)].sort((x, y) => list.indexOf(x) - list.indexOf(y))]));
}

function afresh(list: readonly IdentifiedRecord[]) {
  return Object.fromEntries(['a', 'b', 'c', 'd', 'e'].map((id) => [id, list.filter((r) => r.id === id)]));
}

describe('recordsById after an edit', () => {
  it.each([
    ['one removed in the middle', [a, b, c, d], [a, c, d]],
    ['records added at the end', [a], [a, b, c, d]],
    ['a record replaced in place', [a, b, c], [a, { id: 'b' }, c]],
    ['a record given another id', [a, b, c], [a, { id: 'e' }, c]],
    ['a record moved only', [a, b, c, d, ...rest], [b, a, c, d, ...rest]],
    ['a record moved across the list as a copy', [a, b, c, d, ...rest], [b, c, d, ...rest, { id: 'a' }]],
    ['a record moved back as a copy, beside another of its id', [a, b, c, d, a2], [{ id: 'd' }, a, b, c, a2]],
    ['a second record of an id added, then one removed', [a, b], [a, b, a2]],
    ['one of two records of an id removed', [a, b, a2], [b, a2]],
    ['the same record twice, one copy removed', [a, b, a, d], [a, b, d]],
  ])('%s', (_name, before, after) => {
    recordsById(before, true);
    expect(recordsById(after)).toBeDefined();
    expect(lookUpAll(after)).toEqual(afresh(after));
  });

  it.each([
    ['most records added', [a], [{ id: 'a' }, b, c, d]],
    ['most places replaced', [a, b, c, d], [{ id: 'a' }, { id: 'b' }, c, d]],
  ])('answers nothing for a version far from the last, unless asked to build it: %s', (_name, before, after) => {
    recordsById(before, true);
    expect(recordsById(after)).toBeUndefined();
    expect(lookUpAll(after)).toEqual(afresh(after));
  });

  it('reaches an earlier version again by the same small step back', () => {
    const before = [a, b, c];
    recordsById(before, true);
    recordsById([a, c]);
    expect(recordsById(before)).toBeDefined();
    expect(lookUpAll(before)).toEqual(afresh(before));
  });
});

describe('recordsByIdSteps', () => {
  const many = (id: string, n: number) => Array.from({ length: n }, (_, i) => record(i % 1000 === 7 ? 'a' : `${id}${i}`));

  it('builds in several steps an index that is then answered at once and moved on by edits', () => {
    const list = [...many('r', 5000), b, a2];
    let steps = 0;
    for (const _ of recordsByIdSteps(list)) steps++;
    expect(steps).toBeGreaterThan(1);
    expect(recordsById(list)).toBeDefined();
    expect(lookUpAll(list)).toEqual(afresh(list));
    const edited = list.filter((r) => r !== b);
    expect(recordsById(edited)).toBeDefined();
    expect(lookUpAll(edited)).toEqual(afresh(edited));
  });

  it('leaves the index of a version built or reached while its steps ran, and edits move on from the newest', () => {
    const list = many('s', 5000);
    const steps = recordsByIdSteps(list);
    steps.next();
    const newer = [...many('t', 5000), c];
    recordsById(newer, true);
    for (const _ of steps);
    expect(lookUpAll(list)).toEqual(afresh(list));
    const edited = newer.slice(0, -1);
    expect(recordsById(edited)).toBeDefined();
    expect(lookUpAll(edited)).toEqual(afresh(edited));
  });
});
