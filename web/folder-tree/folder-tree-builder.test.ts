import { describe, expect, it } from 'vitest';
import type { Bookmark, FolderPath } from '../store';
import * as ops from '../store/records/operations';
import type { LibraryState } from '../store/records/types';
import { buildFolderTree, createFolderTreeBuilder } from './folder-tree-builder';
import { countBookmarksInNode, filterFolderTree, type FolderNode } from './folder-tree-model';
import { bookmark } from '../../tests/web-support/tree-fixture';

/** The tree as nested text: "name(path)@level[bookmark ids]{children}". */
function shape(node: FolderNode): string {
  const own = node.bookmarks.map((b) => b.id).join(',');
  return `${node.name}(${node.path})@${node.level}[${own}]{${node.children.map(shape).join(' ')}}`;
}

function find(root: FolderNode, path: FolderPath): FolderNode | undefined {
  for (const child of root.children) {
    if (child.path === path) return child;
    if (path.startsWith(`${child.path}/`)) return find(child, path);
  }
  return undefined;
}

const library = (): LibraryState => ({
  folders: ['A', 'A/x', 'A/x/deep', 'B', 'B/y', 'C', 'Docs'],
  bookmarks: [
    bookmark('1', 'A'),
    bookmark('2', 'A/x'),
    bookmark('3', 'B'),
    bookmark('4', ''),
    bookmark('5', 'A/x/deep'),
    bookmark('6', 'B/y'),
    bookmark('7', 'C'),
    bookmark('8', 'A'),
    bookmark('9', 'B'),
  ],
});

type Edit = (s: LibraryState) => LibraryState;

describe('createFolderTreeBuilder', () => {
  it.each<[string, Edit]>([
    ['a folder moved into another', (s) => ops.moveFolder(s, 'A', 'B', 'into').state],
    ['a folder moved before another, renamed on the way', (s) => ops.moveFolder(s, 'A/x', 'Docs', 'before').state],
    ['only the folder order changed', (s) => ops.moveFolder(s, 'C', 'A', 'before').state],
    ['a folder moved out to the root', (s) => ops.moveFolder(s, 'A/x', 'B', 'after').state],
    ['a folder moved into its own subfolder, which is refused', (s) => ops.moveFolder(s, 'A', 'A/x/deep', 'into').state],
    ['a folder moved away whole, leaving no record where it was', (s) => ops.moveFolder(s, 'B', 'Docs', 'into').state],
    ['the last bookmark of a folder moved out of it', (s) => ops.moveBookmark(s, '7', 'A', null, 'after')],
    ['a bookmark reordered within its folder', (s) => ops.moveBookmark(s, '8', 'A', '1', 'before')],

    ['a bookmark moved forward to another folder', (s) => ops.moveBookmark(s, '1', 'C', null, 'after')],
    ['a bookmark moved back before an anchor', (s) => ops.moveBookmark(s, '9', 'A', '1', 'before')],
    ['a bookmark made unsorted', (s) => ops.moveBookmark(s, '5', '', '4', 'after')],
    ['a bookmark removed', (s) => ops.removeBookmark(s, '3')],
    ['bookmarks appended, one into a folder only records name', (s) => ops.addBookmarks(s, [bookmark('n1', 'B'), bookmark('n2', 'New/Leaf')])],
    ['records replaced in place', (s) => ops.updateBookmarks(s, [{ id: '2', folder: 'C' }, { id: '6', title: 'renamed' }])],
    ['a folder added', (s) => ops.addFolders(s, ['E/F'])],
    ['the library cleared', () => ops.emptyLibrary()],
    ['records written with blanks around "/" added to a folder', (s) => ops.addBookmarks(s, [bookmark('n3', 'A / x'), bookmark('n4', 'B / q')])],
    ['a folder written with blanks added under another', (s) => ops.addFolders(s, ['B / z', 'B/z'])],
    [
      'a folder whose texts differ in blanks moved',
      (s) => ops.moveFolder(ops.addBookmarks(s, [bookmark('n5', 'A / x / deep')]), 'A/x', 'C', 'into').state,
    ],
  ])('builds what a fresh build gives after %s', (_name, edit) => {
    const build = createFolderTreeBuilder();
    const before = library();
    build(before.bookmarks, before.folders);
    const after = edit(before);
    expect(shape(build(after.bookmarks, after.folders))).toBe(shape(buildFolderTree(after.bookmarks, after.folders)));
  });

  // Lists the store does not make, with one record listed twice: 1 in "A" and 5 in "A/x/deep".
  it.each<[string, number, Edit]>([
    ['one place of it moved to another folder', 0, (s) => ({ ...s, bookmarks: s.bookmarks.map((b, i) => (i === 0 ? { ...b, folder: 'C' } : b)) })],
    ['every place of it moved with its folder', 4, (s) => ops.moveFolder(s, 'A/x/deep', 'C', 'into').state],
  ])('builds what a fresh build gives for a record listed twice, %s', (_name, twice, edit) => {
    const build = createFolderTreeBuilder();
    const start = library();
    const before = { ...start, bookmarks: [...start.bookmarks, start.bookmarks[twice]] };
    build(before.bookmarks, before.folders);
    const after = edit(before);
    expect(shape(build(after.bookmarks, after.folders))).toBe(shape(buildFolderTree(after.bookmarks, after.folders)));
  });

  it('keeps the nodes of folders that did not change, and the root when nothing did', () => {
    const build = createFolderTreeBuilder();
    const before = library();
    const first = build(before.bookmarks, before.folders);
    expect(build(before.bookmarks, before.folders)).toBe(first);

    const after = ops.moveBookmark(before, '3', 'B', '9', 'after');
    const next = build(after.bookmarks, after.folders);
    expect(find(next, 'A')).toBe(find(first, 'A'));
    expect(find(next, 'B/y')).toBe(find(first, 'B/y'));
    expect(find(next, 'B')).not.toBe(find(first, 'B'));

    const moved = ops.moveFolder(after, 'C', 'B', 'into').state;
    const third = build(moved.bookmarks, moved.folders);
    expect(find(third, 'A')).toBe(find(first, 'A'));
    expect(find(third, 'Docs')).toBe(find(first, 'Docs'));
    expect(find(third, 'B/C')?.bookmarks.map((b) => b.id)).toEqual(['7']);
  });

  it('searches and counts the rebuilt tree as a fresh one, keeping the results of untouched folders', () => {
    const build = createFolderTreeBuilder();
    const before = library();
    const found = filterFolderTree(build(before.bookmarks, before.folders), 'title');
    const after = ops.moveBookmark(before, '7', 'B', '3', 'after');
    const tree = build(after.bookmarks, after.folders);
    const again = filterFolderTree(tree, 'title');
    expect(shape(again)).toBe(shape(filterFolderTree(buildFolderTree(after.bookmarks, after.folders), 'title')));
    expect(find(again, 'A')).toBe(find(found, 'A'));
    expect([countBookmarksInNode(tree), countBookmarksInNode(find(tree, 'B')!), countBookmarksInNode(find(tree, 'C')!)]).toEqual([9, 4, 0]);
  });

  it('places a long run of new records among those a folder keeps', () => {
    const build = createFolderTreeBuilder();
    const before: LibraryState = { folders: ['A', 'B'], bookmarks: Array.from({ length: 60 }, (_, i) => bookmark(`k${i}`, i % 2 ? 'A' : 'B')) };
    build(before.bookmarks, before.folders);
    const after = ops.updateBookmarks(
      before,
      Array.from({ length: 20 }, (_, i) => ({ id: `k${i * 2}`, folder: 'A' })),
    );
    expect(shape(build(after.bookmarks, after.folders))).toBe(shape(buildFolderTree(after.bookmarks, after.folders)));
  });

  it('keeps up with a long run of store changes', () => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed % n;
    };
    const levels = ['a', 'b', 'c', ' d ', ''];
    const somePath = () => Array.from({ length: 1 + random(3) }, () => levels[random(levels.length)]).join('/');
    const positions = ['into', 'before', 'after'] as const;
    let state: LibraryState = { folders: [], bookmarks: [] };
    let made = 0;
    const build = createFolderTreeBuilder();
    for (let step = 0; step < 200; step++) {
      const ids = state.bookmarks.map((b: Bookmark) => b.id);
      const someId = () => (ids.length === 0 ? 'none' : ids[random(ids.length)]);
      switch (random(8)) {
        case 0:
          state = ops.addBookmarks(state, Array.from({ length: 1 + random(20) }, () => bookmark(`b${made++}`, random(5) === 0 ? '' : somePath())));
          break;
        case 1:
          state = ops.moveBookmark(state, someId(), random(4) === 0 ? '' : somePath(), random(2) === 0 ? null : someId(), random(2) === 0 ? 'before' : 'after');
          break;
        case 2:
          state = ops.moveFolder(state, somePath(), somePath(), positions[random(3)]).state;
          break;
        case 3:
          state = ops.removeBookmark(state, someId());
          break;
        case 4:
          state = ops.updateBookmarks(state, [{ id: someId(), folder: somePath() }, { id: someId(), title: 'x' }]);
          break;
        case 5:
          state = ops.addFolders(state, [somePath()]);
          break;
        case 6:
          // Lists the store does not make: the same records in another order, or one record twice.
          state = { ...state, bookmarks: [...state.bookmarks].reverse() };
          break;
        default:
          if (state.bookmarks.length > 0) state = { ...state, bookmarks: [...state.bookmarks, state.bookmarks[random(state.bookmarks.length)]] };
      }
      expect(shape(build(state.bookmarks, state.folders)), `step ${step}`).toBe(shape(buildFolderTree(state.bookmarks, state.folders)));
    }
  });

  // The depth of a path is held nowhere on the stack: a deep one is built as a shallow one is.
  it('builds a path of 50,000 levels afresh and after an edit beneath it', () => {
    const levels = 50_000;
    const deep = Array.from({ length: levels }, () => 'a').join('/');
    const before: LibraryState = { folders: [deep, 'B'], bookmarks: [bookmark('1', deep), bookmark('2', 'B')] };
    const build = createFolderTreeBuilder();
    const depthOf = (root: FolderNode) => {
      let depth = 0;
      for (let node = root.children[0]; node !== undefined; node = node.children[0]) depth++;
      return depth;
    };
    expect(depthOf(build(before.bookmarks, before.folders))).toBe(levels);
    const after = ops.moveBookmark(before, '2', deep, '1', 'after');
    let deepest = build(after.bookmarks, after.folders).children[0];
    while (deepest.children.length > 0) deepest = deepest.children[0];
    expect(deepest.bookmarks.map((b) => b.id)).toEqual(['1', '2']);
    expect(depthOf(buildFolderTree(after.bookmarks, after.folders))).toBe(levels);
  });
});
