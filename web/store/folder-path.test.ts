import { describe, expect, it } from 'vitest';
import { inSubtree, isInside, joinPath, lastLevel, moverTo, parentPath, pathLevels, plainPath, sameFolderAs, samePath, subtreeOf } from './folder-path';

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
