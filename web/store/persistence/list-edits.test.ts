import { describe, expect, it } from 'vitest';
import { changesBetween } from '../records/record-changes';
import { DAMAGED_EDIT, MISSING_PART, editedParts, recordEdit, worthAnEdit, type ReadPart } from './list-edits';
import { PART_LENGTH, createListParts, keptParts } from './list-parts';

interface Row {
  id: string;
  folder: string;
  title: string;
}

const row = (i: number, folder = `F${i % 12}`): Row => ({ id: `r${i}`, folder, title: `${'t'.repeat(3000)} ${i}` });
const rows = (n: number) => Array.from({ length: n }, (_, i) => row(i));
const readParts = (list: readonly Row[]): ReadPart[] => createListParts<Row>().parts(list).map((part) => ({ text: part.text, count: part.count }));
const joined = (parts: readonly ReadPart[]) => parts.map((part) => part.text).join('');
// A folder of every twelfth record moved: records changed all over the list.
const moved = (list: readonly Row[]) => list.map((r) => (r.folder === 'F0' ? { ...r, folder: 'G/F0' } : r));

describe('record edits', () => {
  it.each<[string, (list: Row[]) => Row[]]>([
    ['records changed all over the list', moved],
    ['records removed from both ends and the middle', (list) => [...list.slice(3, 200), ...list.slice(210, -4)]],
    ['records added at both ends', (list) => [row(-1), ...list, row(5000), row(5001)]],
    ['a record moved from the end to the front', (list) => [list[list.length - 1], ...list.slice(0, -1)]],
    ['every record removed', () => []],
    ['every record new', (list) => list.map((r) => ({ ...r }))],
  ])('read through the parts before it: %s', (_name, change) => {
    const before = rows(400);
    const after = change(before);
    const parts = editedParts(readParts(before), [recordEdit(changesBetween(before, after))]);
    expect(joined(parts)).toBe(JSON.stringify(after));
    expect(parts.reduce((n, part) => n + part.count, 0)).toBe(after.length);
  });

  it('reads a chain of edits in order, each of the list the one before it left', () => {
    const first = rows(300);
    const second = moved(first);
    const third = [...second.slice(50), row(900)];
    const edits = [recordEdit(changesBetween(first, second)), recordEdit(changesBetween(second, third))];
    // Stored and read back as IndexedDB would: plain values.
    expect(joined(editedParts(readParts(first), structuredClone(edits)))).toBe(JSON.stringify(third));
  });

  it.each<[string, unknown, string]>([
    ['not an edit', [[0, 50]], DAMAGED_EDIT],
    ['an odd number of run values', { runs: [0], records: '[]' }, DAMAGED_EDIT],
    ['a run past the list', { runs: [0, 100_000], records: '[]' }, DAMAGED_EDIT],
    ['a negative count', { runs: [0, -1], records: '[]' }, DAMAGED_EDIT],
    ['fewer new records than its runs take', { runs: [-1, 2], records: '[{"id":"x"}]' }, DAMAGED_EDIT],
    ['new records that are not a list text', { runs: [-1, 1], records: '{"id":"x"}' }, DAMAGED_EDIT],
  ])('refuses an edit that is %s', (_name, edit, message) => {
    expect(() => editedParts(readParts(rows(50)), [edit])).toThrow(message);
  });

  it('refuses to read an edit through a part that cannot be read: what it made of it is not known', () => {
    const before = rows(400);
    const parts = readParts(before);
    expect(parts.length).toBeGreaterThan(2);
    const damaged = parts.map((part, i) => (i === 1 ? { text: undefined, count: part.count } : part));
    expect(() => editedParts(damaged, [recordEdit(changesBetween(before, moved(before)))])).toThrow(MISSING_PART);
  });

  it.each<[string, (list: Row[]) => Row[], boolean]>([
    ['a folder whose records lie in every part', moved, true],
    ['one record changed', (list) => list.map((r, i) => (i === 200 ? { ...r, title: 'x' } : r)), false],
    ['most records changed', (list) => list.map((r, i) => (i % 3 === 0 ? r : { ...r })), false],
  ])('is chosen over the parts for %s: %s', (_name, change, chosen) => {
    const before = rows(2000);
    const made = createListParts<Row>();
    const parts = made.parts(before);
    expect(parts.length * PART_LENGTH).toBeGreaterThan(4 * PART_LENGTH);
    const changes = changesBetween(before, change(before));
    expect(worthAnEdit(changes, parts, keptParts(changes, parts))).toBe(chosen);
  });
});
