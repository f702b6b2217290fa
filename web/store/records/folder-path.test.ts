import { describe, expect, it } from 'vitest';
import {
  FolderDepthCuts,
  MAX_FOLDER_DEPTH,
  cutToFolderDepth,
  inSubtree,
  isInside,
  joinPath,
  lastLevel,
  moverTo,
  parentPath,
  pathLevels,
  plainPath,
  sameFolderAs,
  samePath,
  subtreeOf,
} from './folder-path';
import { levels } from '../../../tests/web-support/folder-levels';

describe('folder paths, the blanks around "/" belonging to it', () => {
  it.each([
    ['A/B', 'A/B', ['A', 'B']],
    ['A / B', 'A/B', ['A', 'B']],
    ['A\u00a0/\tB /C', 'A/B/C', ['A', 'B', 'C']],
    [' A B / C ', ' A B/C ', [' A B', 'C ']],
    ['A //B', 'A//B', ['A', '', 'B']],
    [' / A', '/A', ['', 'A']],
    ['', '', ['']],
  ])('%j is %j with levels %j', (path, plain, levels) => {
    expect(plainPath(path)).toBe(plain);
    expect(pathLevels(path)).toEqual(levels);
  });

  it.each([
    ['A / B / C', 'A/B', 'C'],
    ['A', '', 'A'],
    ['A /', 'A', ''],
  ])('%j has the parent %j and the last level %j', (path, parent, last) => {
    expect(parentPath(path)).toBe(parent);
    expect(lastLevel(path)).toBe(last);
  });

  it('joins with a bare "/"', () => {
    expect(joinPath('A / B', 'C')).toBe('A/B/C');
    expect(joinPath('', 'C / D')).toBe('C/D');
    expect(moverTo('A / B', 'Z/B')('A/B / x')).toBe('Z/B/x');
  });

  // Each case: path, other, same folder, path inside other.
  it.each<[string, string, boolean, boolean]>([
    ['A/B', 'A / B', true, false],
    ['A / B / C', 'A/B', false, true],
    ['A/B C', 'A/B', false, false],
    ['AB/C', 'A', false, false],
    ['A /B', 'A', false, true],
    [' A/B', 'A', false, false],
    ['A ', 'A', false, false],
    ['/A', '', false, true],
    ['B/A', 'A', false, false],
    ['A /B', 'A ', false, false],
    ['A  /B', 'A ', false, false],
    ['A / B', 'A', false, true],
    ['A/ B', 'A/', false, false],
    ['A/B', 'A/', false, false],
    ['A10/x', 'A1', false, false],
  ])('%j against %j: same %s, inside %s', (path, other, same, inside) => {
    expect(samePath(path, other)).toBe(same);
    expect(sameFolderAs(other)(path)).toBe(same);
    expect(isInside(path, other)).toBe(inside);
    expect(inSubtree(path, other)).toBe(same || inside);
    expect(subtreeOf(other)(path)).toBe(same || inside);
  });
});

describe('the folder depth a path is cut to', () => {
  it.each([
    ['one level', 'L0', 'L0'],
    ['one level under the depth', levels(MAX_FOLDER_DEPTH - 1), levels(MAX_FOLDER_DEPTH - 1)],
    ['at the depth', levels(MAX_FOLDER_DEPTH), levels(MAX_FOLDER_DEPTH)],
    ['one level over', levels(MAX_FOLDER_DEPTH + 1), levels(MAX_FOLDER_DEPTH)],
    ['as importers join levels', levels(MAX_FOLDER_DEPTH + 5, ' / '), levels(MAX_FOLDER_DEPTH, ' / ')],
    ['with blanks of its own at either end', ` ${levels(MAX_FOLDER_DEPTH)}\u00a0/ x `, ` ${levels(MAX_FOLDER_DEPTH)}`],
    ['with empty levels', '/'.repeat(MAX_FOLDER_DEPTH + 3), '/'.repeat(MAX_FOLDER_DEPTH - 1)],
    ['200,000 levels', levels(200_000), levels(MAX_FOLDER_DEPTH)],
    ['unsorted', '', ''],
  ])('%s', (_name, path, kept) => {
    const cut = cutToFolderDepth(path);
    expect(cut).toBe(kept);
    expect(pathLevels(cut)).toHaveLength(Math.min(MAX_FOLDER_DEPTH, pathLevels(path).length));
    // The folder at that depth on the path's way, not a folder of its own.
    if (cut !== path) expect(isInside(path, cut)).toBe(true);
  });

  it('counts the paths it cut and copies only the records it changed', () => {
    const cuts = new FolderDepthCuts();
    const near = { id: 'a', folder: 'L0' };
    const deep = { id: 'b', folder: levels(MAX_FOLDER_DEPTH + 1) };
    const [keptNear, cutDeep, again] = cuts.records([near, deep, deep]);
    expect(keptNear).toBe(near);
    expect(cutDeep).toEqual({ id: 'b', folder: levels(MAX_FOLDER_DEPTH) });
    expect(again).not.toBe(deep);
    expect(cuts.count).toBe(2);
    expect(cuts.within(levels(3))).toBe(levels(3));
    expect(cuts.count).toBe(2);
  });
});
