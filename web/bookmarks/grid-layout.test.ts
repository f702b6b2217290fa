import { describe, expect, it } from 'vitest';
import { columnCountFor, rowCount, rowOf, rowsToDraw, slotsFor } from './grid-layout';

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

describe('rowsToDraw', () => {
  const inView = { first: 500, last: 510 };
  it.each([
    ['nothing drawn yet', null, true, { first: 490, last: 520 }],
    ['a step into the drawn rows', { first: 485, last: 515 }, true, { first: 490, last: 520 }],
    ['rows in view just past the drawn ones', { first: 470, last: 499 }, true, { first: 490, last: 520 }],
    ['a jump that keeps no drawn row', { first: 459, last: 489 }, true, { first: 500, last: 510 }],
    ['a jump back that keeps no drawn row', { first: 521, last: 551 }, true, { first: 500, last: 510 }],
    ['a jump once the scroll rests', { first: 0, last: 30 }, false, { first: 490, last: 520 }],
  ])('%s', (_, drawn, scrolling, rows) => {
    expect(rowsToDraw(inView, 10, 1000, drawn, scrolling)).toEqual(rows);
  });

  it('keeps the overscan inside the list', () => {
    expect(rowsToDraw({ first: 0, last: 5 }, 10, 12, null, false)).toEqual({ first: 0, last: 11 });
  });
});

describe('slotsFor', () => {
  const before = new Map([
    [10, 2],
    [11, 0],
    [12, 1],
  ]);
  it.each<[string, number[], [number, number][]]>([
    ['a step on: the row that left gives its slot to the one that came', [11, 12, 13], [[11, 0], [12, 1], [13, 2]]],
    ['a step back', [9, 10, 11], [[9, 1], [10, 2], [11, 0]]],
    ['a jump to all-new rows takes every slot there was', [500, 501, 502], [[500, 0], [501, 1], [502, 2]]],
    ['more rows than before: new slots after the ones held', [10, 11, 12, 13, 14], [[10, 2], [11, 0], [12, 1], [13, 3], [14, 4]]],
    ['fewer rows after a jump: the lowest slots', [700, 701], [[700, 0], [701, 1]]],
  ])('%s', (_, rows, slots) => {
    expect(Object.fromEntries(slotsFor(rows, before))).toEqual(Object.fromEntries(slots));
  });
});
