import { describe, expect, it } from 'vitest';
import { columnCountFor, rowCount, rowOf } from './grid-layout';

describe('columnCountFor', () => {
  it.each([
    [0, 1],
    [639, 1],
    [640, 2],
    [1023, 2],
    [1024, 3],
    [1279, 3],
    [1280, 4],
    [4000, 4],
  ])('%i px gives %i columns', (width, columns) => {
    expect(columnCountFor(width)).toBe(columns);
  });
});

describe('grid rows', () => {
  it('cuts in order with a short last row', () => {
    const items = [1, 2, 3, 4, 5];
    expect(rowCount(items.length, 4)).toBe(2);
    expect([rowOf(items, 0, 4), rowOf(items, 1, 4)]).toEqual([[1, 2, 3, 4], [5]]);
    expect(rowCount(0, 3)).toBe(0);
    expect(rowCount(6, 3)).toBe(2);
  });
});
