import { describe, expect, it } from 'vitest';
import type { Bookmark } from '../store';
import { buildFolderTree } from './folder-tree-builder';
import {
  bookmarksById,
  countBookmarksInNode,
  derivePaneRows,
  filterFolderTree,
  getAllBookmarksInNode,
  pathPrefixes,
  placeInRun,
  type FolderNode,
} from './folder-tree-model';
import { levels } from '../../tests/web-support/folder-levels';
import { bookmark } from '../../tests/web-support/tree-fixture';

/** The tree as nested text: "name(path)[bookmark ids]{children}". */
function shape(node: FolderNode): string {
  const own = node.bookmarks.map((b) => b.id).join(',');
  const kids = node.children.map(shape).join(' ');
  return `${node.name}(${node.path})@${node.level}[${own}]{${kids}}`;
}

const rowsOf = (root: FolderNode, open: string[]) =>
  derivePaneRows(root, new Set(open)).flattenedItems.map((r) =>
    r.type === 'folder' ? `${'  '.repeat(r.level)}${r.node.path}/` : `${'  '.repeat(r.level)}${r.bookmark.id}`,
  );

describe('buildFolderTree', () => {
  it.each<[string, Bookmark[], string[], string]>([
    ['an empty library', [], [], 'Root()@0[]{}'],
    [
      'stored folders first, then folders only bookmarks name, in the order met',
      [bookmark('a1', 'A'), bookmark('d1', 'D'), bookmark('a2', 'A')],
      ['B', 'A/C'],
      'Root()@0[]{B(B)@1[]{} A(A)@1[a1,a2]{C(A/C)@2[]{}} D(D)@1[d1]{}}',
    ],
    ['a path listed twice, built once', [], ['X', 'X', 'X/Y', 'X/Y'], 'Root()@0[]{X(X)@1[]{Y(X/Y)@2[]{}}}'],
    [
      'blanks around "/" belong to it: one node for every text of a folder',
      [bookmark('s', 'Work / Projects'), bookmark('p', 'Work/Projects'), bookmark('t', 'Work /Projects')],
      ['Work  /  Projects'],
      'Root()@0[]{Work(Work)@1[]{Projects(Work/Projects)@2[s,p,t]{}}}',
    ],
    [
      'a folder holding links and subfolders once, as an imported browser file gives it',
      [bookmark('b1', 'Bookmarks bar'), bookmark('p1', 'Bookmarks bar / Podcasts'), bookmark('b2', 'Bookmarks bar'), bookmark('n1', 'Bookmarks bar / News / Daily')],
      ['Bookmarks bar', 'Bookmarks bar / Podcasts'],
      'Root()@0[]{Bookmarks bar(Bookmarks bar)@1[b1,b2]{Podcasts(Bookmarks bar/Podcasts)@2[p1]{} News(Bookmarks bar/News)@2[]{Daily(Bookmarks bar/News/Daily)@3[n1]{}}}}',
    ],
    ['blanks at the ends of a path kept', [bookmark('e', ' A / B ')], [], 'Root()@0[]{ A( A)@1[]{B ( A/B )@2[e]{}}}'],
    [
      'doubled and trailing "/" as levels of an empty name',
      [bookmark('d', 'A//B'), bookmark('t', 'A/')],
      [],
      'Root()@0[]{A(A)@1[]{(A/)@2[t]{B(A//B)@3[d]{}}}}',
    ],
    [
      'a leading "/" as an empty first level that does not take the unsorted bookmarks',
      [bookmark('u', ''), bookmark('l', '/A')],
      [],
      'Root()@0[u]{()@1[]{A(/A)@2[l]{}}}',
    ],
    ['the empty path in the folder list left out', [bookmark('u', '')], ['', 'A'], 'Root()@0[u]{A(A)@1[]{}}'],
  ])('%s', (_, bookmarks, folders, expected) => {
    expect(shape(buildFolderTree(bookmarks, folders))).toBe(expected);
  });

  it('reads missing members as empty without throwing, and holds the store’s own records', () => {
    const bare = { id: 'bare', url: 'https://bare.test/' } as unknown as Bookmark;
    const root = buildFolderTree([bare, { ...bookmark('t', 'T'), tags: undefined } as unknown as Bookmark], ['T']);
    expect(root.bookmarks[0]).toBe(bare);
    expect(shape(filterFolderTree(root, 'bare'))).toBe('Root()@0[bare]{}');
    expect(shape(filterFolderTree(root, 'zzz'))).toBe(shape(root));
  });
});

describe('filterFolderTree', () => {
  const library = [
    bookmark('u1', '', { title: 'loose' }),
    bookmark('b1', 'A/B', { title: 'git hub page' }),
    bookmark('b2', 'A/B', { title: 'other' }),
    bookmark('a1', 'A', { title: 'alpha' }),
    bookmark('c1', 'C', { title: 'see', tags: ['Docs'], url: 'https://GitHub.test/' }),
  ];
  const tree = buildFolderTree(library, ['A', 'A/B', 'C', 'Empty']);

  it.each([
    ['blanks only: the whole tree, unchanged', '   ', null],
    ['no match: the whole tree', 'nothing', null],
    ['a trailing blank kept in the needle', 'git ', 'Root()@0[]{A(A)@1[]{B(A/B)@2[b1,b2]{}}}'],
    ['any case, in titles, addresses and tags', 'GITHUB', 'Root()@0[]{C(C)@1[c1]{}}'],
    ['a tag by a part of it', 'doc', 'Root()@0[]{C(C)@1[c1]{}}'],
    ['unsorted bookmarks kept when one matches', 'loose', 'Root()@0[u1]{}'],
  ])('%s', (_, search, expected) => {
    const filtered = filterFolderTree(tree, search);
    if (expected === null) expect(filtered).toBe(tree);
    else expect(shape(filtered)).toBe(expected);
  });

  it('does not search folder names', () => {
    expect(filterFolderTree(tree, 'Empty')).toBe(tree);
  });
});

describe('pane rows', () => {
  const tree = buildFolderTree(
    [bookmark('u1', ''), bookmark('a1', 'A'), bookmark('b1', 'A/B'), bookmark('b2', 'A/B'), bookmark('c1', 'C')],
    ['A', 'A/B', 'C'],
  );

  it.each([
    ['all closed: folders only, unsorted last', [], ['A/', 'C/', 'u1']],
    ['open folder: subfolders before its own bookmarks', ['A'], ['A/', '  A/B/', '  a1', 'C/', 'u1']],
    ['nested open', ['A', 'A/B', 'C'], ['A/', '  A/B/', '    b1', '    b2', '  a1', 'C/', '  c1', 'u1']],
    ['an open folder under a closed one shows nothing', ['A/B'], ['A/', 'C/', 'u1']],
  ])('%s', (_, open, expected) => {
    expect(rowsOf(tree, open)).toEqual(expected);
  });

  it('counts every node whether open or not, and runs the bookmark rows by folder', () => {
    const { countByPath, folderRuns } = derivePaneRows(tree, new Set(['A', 'A/B']));
    expect(Object.fromEntries(countByPath)).toEqual({ '': 5, A: 3, 'A/B': 2, C: 1 });
    expect(Object.fromEntries(folderRuns)).toEqual({ 'A/B': ['b1', 'b2'], A: ['a1'], '': ['u1'] });
  });

  it.each([
    ['the second of its folder', bookmark('b2', 'A/B'), 1],
    ['an unsorted one', bookmark('u1', ''), 0],
    ['one in a closed folder, so in no run', bookmark('c1', 'C'), 0],
    ['one its folder does not hold', bookmark('x', 'A/B'), 0],
  ])('gives the drag index of %s', (_, record, index) => {
    expect(placeInRun(derivePaneRows(tree, new Set(['A', 'A/B'])).folderRuns, record)).toBe(index);
  });

  it('gives an empty library no rows and a zero count', () => {
    const { flattenedItems, countByPath } = derivePaneRows(buildFolderTree([], []), new Set());
    expect(flattenedItems).toEqual([]);
    expect(Object.fromEntries(countByPath)).toEqual({ '': 0 });
  });

  it('counts an empty first level by its own subtree, not the whole library', () => {
    const root = buildFolderTree([bookmark('u1', ''), bookmark('u2', ''), bookmark('l', '/A')], []);
    const { countByPath } = derivePaneRows(root, new Set());
    expect(countByPath.get('')).toBe(1);
    expect(getAllBookmarksInNode(root).map((b) => b.id)).toEqual(['u1', 'u2', 'l']);
  });
});

describe('getAllBookmarksInNode', () => {
  it('takes the node’s own, then each child whole before the next', () => {
    const root = buildFolderTree(
      [bookmark('C1', 'C'), bookmark('B1', 'A/B'), bookmark('U', ''), bookmark('A1', 'A')],
      ['A', 'A/B', 'C'],
    );
    expect(getAllBookmarksInNode(root).map((b) => b.id)).toEqual(['U', 'A1', 'B1', 'C1']);
  });
});

describe('pathPrefixes', () => {
  it.each([
    ['Work/Projects/2024', ['Work', 'Work/Projects', 'Work/Projects/2024']],
    ['Work / Projects/2024', ['Work', 'Work/Projects', 'Work/Projects/2024']],
    ['Single', ['Single']],
    ['/A', ['', '/A']],
    ['A//B', ['A', 'A/', 'A//B']],
  ])('%j', (path, expected) => {
    expect(pathPrefixes(path)).toEqual(expected);
  });
});

describe('a tree deeper than the call stack', () => {
  const DEPTH = 200_000;

  // Made by hand with short paths: whatever comes in is cut far above this depth, but a tree
  // must be walked the same at any depth.
  function chain(): FolderNode {
    const root: FolderNode = { name: 'Root', path: '', bookmarks: [], children: [], level: 0 };
    let parent = root;
    for (let level = 1; level <= DEPTH; level++) {
      const node: FolderNode = { name: `L${level}`, path: `p${level}`, bookmarks: [], children: [], level };
      parent.children.push(node);
      parent = node;
    }
    parent.bookmarks.push(bookmark('deep', parent.path, { title: 'needle' }));
    parent.children.push({ name: 'empty', path: 'empty', bookmarks: [], children: [], level: DEPTH + 1 });
    return root;
  }

  const deepestOf = (root: FolderNode) => {
    let node = root;
    while (node.children.length > 0 && node.children[0].path !== 'empty') node = node.children[0];
    return node;
  };

  it('is flattened, counted, searched and collected', () => {
    const root = chain();
    const open = new Set(Array.from({ length: DEPTH }, (_, i) => `p${i + 1}`));
    const { flattenedItems, countByPath, folderRuns } = derivePaneRows(root, open);
    expect(flattenedItems).toHaveLength(DEPTH + 2);
    expect(flattenedItems.slice(-2).map((row) => [row.type, row.level])).toEqual([['folder', DEPTH], ['bookmark', DEPTH]]);
    expect([countByPath.get(''), countByPath.get('p1'), countByPath.get('empty')]).toEqual([1, 1, 0]);
    expect(folderRuns.get(`p${DEPTH}`)).toEqual(['deep']);
    expect(countBookmarksInNode(root)).toBe(1);

    const found = deepestOf(filterFolderTree(root, 'needle'));
    expect([found.level, found.bookmarks.map((b) => b.id), found.children]).toEqual([DEPTH, ['deep'], []]);
    expect(getAllBookmarksInNode(root).map((b) => b.id)).toEqual(['deep']);
    expect(bookmarksById(root).get('deep')).toBe(deepestOf(root).bookmarks[0]);
  });

  it('is built from a path of that many levels, each level once', () => {
    const deep = levels(20_000);
    const root = buildFolderTree([bookmark('d', deep)], [levels(3), deep]);
    const deepest = deepestOf(root);
    expect([deepest.path, deepest.level, deepest.bookmarks.map((b) => b.id)]).toEqual([deep, 20_000, ['d']]);
    expect(root.children).toHaveLength(1);
  });
});
