import { describe, expect, it } from 'vitest';
import { agreeingEnds, movedRecord } from './record-diff';

const [a, b, c, d, e] = ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id }));
const copyOf = (r: { id: string }) => ({ ...r });
const b2 = copyOf(b);
const e2 = copyOf(e);

describe('movedRecord', () => {
  it.each([
    ['one moved forward', [a, b, c, d, e], [a, c, d, b, e], { from: 1, to: 3 }],
    ['one moved back', [a, b, c, d, e], [a, d, b, c, e], { from: 3, to: 1 }],
    ['one moved forward as a copy', [a, b, c, d, e], [a, c, d, b2, e], { from: 1, to: 3 }],
    ['the last moved to the front as a copy', [a, b, c, d, e], [e2, a, b, c, d], { from: 4, to: 0 }],
    ['two neighbours swapped', [a, b, c], [b, a, c], { from: 0, to: 1 }],
    ['nothing changed', [a, b, c], [a, b, c], null],
    ['one replaced in place', [a, b, c], [a, b2, c], null],
    ['two moved', [a, b, c, d, e], [c, d, a, b, e], null],
    ['one removed', [a, b, c], [a, c], null],
    ['one moved and another replaced', [a, b, c, d, e], [a, c, d, b, e2], null],
  ])('%s', (_name, before, after, expected) => {
    expect(movedRecord(before, after, agreeingEnds(before, after))).toEqual(expected);
  });
});
