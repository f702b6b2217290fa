import { describe, expect, it } from 'vitest';
import { libraryTallies, type TalliedRecord } from './library-tallies';

let made = 0;
const record = (folder: string, tags: unknown = [], isOrganized: unknown = false): TalliedRecord => ({ id: `r${made++}`, folder, tags, isOrganized });
const [a, b, c, d] = [record('Work', ['x']), record('Work/Docs', ['x', 'y'], true), record(''), record('Home', 'not a list', 'yes')];
const renamed = (r: TalliedRecord, folder: string) => ({ ...r, folder });

function afresh(records: readonly TalliedRecord[]) {
  const folders = new Map<string, number>();
  const tags = new Map<string, number>();
  for (const r of records) {
    folders.set(r.folder, (folders.get(r.folder) ?? 0) + 1);
    if (Array.isArray(r.tags)) for (const tag of r.tags) tags.set(tag, (tags.get(tag) ?? 0) + 1);
  }
  return { folders, tags, organized: records.filter((r) => r.isOrganized).length };
}

describe('libraryTallies after an edit', () => {
  it.each([
    ['one removed in the middle', [a, b, c, d], [a, c, d]],
    ['the first and the last removed', [a, b, c, d], [b, c]],
    ['records added at the end', [a], [a, b, c, d]],
    ['folders renamed in place, tags kept', [a, b, c, d], [renamed(a, 'Home/Work'), renamed(b, 'Home/Work/Docs'), c, d]],
    ['tags and the organized mark replaced', [a, b, c, d], [a, { ...b, tags: ['z'], isOrganized: false }, c, { ...d, tags: ['x'] }]],
    ['the first and the last replaced', [a, b, c, d], [{ ...a, tags: ['y'] }, b, c, renamed(d, 'Work')]],
    ['a record moved only', [a, b, c, d], [b, c, a, d]],
    ['a record moved and another removed', [a, b, c, d], [c, d, a]],
    ['a record moved back across the list into another folder', [a, b, c, d], [renamed(d, 'Work/Docs'), a, b, c]],
    ['a record moved forward across the list into another folder', [a, b, c, d], [b, c, d, renamed(a, '')]],
    ['the same record twice, one copy removed', [a, b, a, d], [a, b, d]],
    ['everything cleared', [a, b], []],
  ])('%s', (_name, before, after) => {
    libraryTallies(before);
    const advanced = libraryTallies(after);
    expect({ folders: new Map(advanced.folders), tags: new Map(advanced.tags), organized: advanced.organized }).toEqual(afresh(after));
  });

  it('counts again only the record a move takes across the library, not those it passes', () => {
    let reads = 0;
    const watched = (folder: string): TalliedRecord => ({
      id: `w${made++}`,
      get folder() {
        reads++;
        return folder;
      },
      tags: [],
    });
    const before = Array.from({ length: 1000 }, (_, i) => watched(`F${i % 7}`));
    libraryTallies(before);
    const after = [...before.slice(1), renamed(before[0], 'Elsewhere')];
    reads = 0;
    const advanced = libraryTallies(after);
    expect(reads).toBeLessThan(10);
    expect(advanced.folders.get('Elsewhere')).toBe(1);
    expect(advanced.folders.get('F0')).toBe(142);
  });

  it('counts an earlier version afresh when it is asked for again', () => {
    const before = [a, b, c];
    const after = [a, c];
    libraryTallies(before);
    libraryTallies(after);
    expect(libraryTallies(before).folders.get('Work/Docs')).toBe(1);
    expect(libraryTallies(before).organized).toBe(1);
  });
});
