import { describe, expect, it } from 'vitest';
import { chunkRows, columnCountFor } from './grid-layout';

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

describe('chunkRows', () => {
  it('cuts in order with a short last row', () => {
    expect(chunkRows([1, 2, 3, 4, 5], 4)).toEqual([[1, 2, 3, 4], [5]]);
    expect(chunkRows([], 3)).toEqual([]);
  });
});
