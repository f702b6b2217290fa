import { describe, expect, it } from 'vitest';
import { diffRecords } from './record-diff';

const [a, b, c, d, e] = ['a', 'b', 'c', 'd', 'e'].map((name) => ({ name }));
const names = (list: { name: string }[]) => list.map((r) => r.name).sort();

describe('diffRecords', () => {
  it.each([
    ['nothing changed', [a, b, c], [a, b, c], [], []],
    ['one removed in the middle', [a, b, c], [a, c], ['b'], []],
    ['the first and the last removed', [a, b, c, d], [b, c], ['a', 'd'], []],
    ['records added at the end', [a], [a, b, c], [], ['b', 'c']],
    ['one replaced in place', [a, b, c], [a, d, c], ['b'], ['d']],
    ['scattered replacements', [a, b, c, d], [e, b, c, { name: 'f' }], ['a', 'd'], ['e', 'f']],
    ['a record moved only', [a, b, c, d], [b, c, a, d], [], []],
    ['a record moved and another removed', [a, b, c, d], [c, d, a], ['b'], []],
    ['everything cleared', [a, b], [], ['a', 'b'], []],
    ['the same record twice, one copy removed', [a, b, a], [a, b], ['a'], []],
  ])('%s', (_name, before, after, removed, added) => {
    const change = diffRecords(before, after);
    expect(names(change.removed)).toEqual(removed);
    expect(names(change.added)).toEqual(added);
  });
});
