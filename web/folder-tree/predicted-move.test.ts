import { describe, expect, it } from 'vitest';
import type { FolderPath, MovePosition } from '../store';
import * as ops from '../store/records/operations';
import type { LibraryState } from '../store/records/types';
import { buildFolderTree, createFolderTreeBuilder } from './folder-tree-builder';
import { countBookmarksInNode, type FolderNode } from './folder-tree-model';
import { bookmark } from '../../tests/web-support/tree-fixture';

/** The tree as nested text: "name(path)@level[bookmark ids]{children}". */
function shape(node: FolderNode): string {
  const own = node.bookmarks.map((b) => b.id).join(',');
  return `${node.name}(${node.path})@${node.level}[${own}]{${node.children.map(shape).join(' ')}}`;
}

/** Every node's count, as the rows ask for it. */
const counts = (node: FolderNode): string[] => [`${node.path}:${countBookmarksInNode(node)}`, ...node.children.flatMap(counts)];

const library = (folders: FolderPath[], extra: [string, FolderPath][] = []): LibraryState => ({
  folders,
  bookmarks: [...folders.map((f, i) => bookmark(`b${i}`, f)), ...extra.map(([id, f]) => bookmark(id, f))],
});

/** The prediction made the way the page makes it, beside the tree of the store's result. */
function predictAndBuild(state: LibraryState, source: FolderPath, target: FolderPath, position: MovePosition) {
  const build = createFolderTreeBuilder();
  const tree = build(state.bookmarks, state.folders);
  // Counted first, as the rows drawn before the drop count them.
  counts(tree);
  const unlisted = build.unlistedFolders();
  const plan = ops.planFolderMove(state, source, target, position, unlisted)!;
  const moved = ops.moveFolder(state, source, target, position);
  expect(plan.newPath).toBe(moved.newPath);
  const predicted = build.afterFolderMove(state.bookmarks, state.folders, source, plan);
  return { tree, predicted, built: buildFolderTree(moved.state.bookmarks, moved.state.folders) };
}

/** `top` with `levels` levels below it. */
const deepUnder = (top: FolderPath, levels: number) => [top, ...Array.from({ length: levels }, (_, i) => `l${i}`)].join('/');

describe('predictFolderMove', () => {
  it('predicts nothing from a build of another library, nor a move thousands of levels deep', () => {
    const state = library(['A', deepUnder('B', 5_000)]);
    const build = createFolderTreeBuilder();
    build(state.bookmarks, state.folders);
    const plan = ops.planFolderMove(state, 'A', deepUnder('B', 5_000), 'into', build.unlistedFolders())!;
    expect(build.afterFolderMove(state.bookmarks, state.folders, 'A', plan)).toBeNull();
    const shallow = ops.planFolderMove(state, 'A', 'B', 'into', build.unlistedFolders())!;
    expect(build.afterFolderMove(state.bookmarks, state.folders, 'A', shallow)).not.toBeNull();
    expect(build.afterFolderMove([...state.bookmarks], state.folders, 'A', shallow)).toBeNull();
  });

  it.each<[string, LibraryState, FolderPath, FolderPath, MovePosition]>([
    ['into another top folder', library(['A', 'A/x', 'A/x/deep', 'B', 'B/y', 'C']), 'A', 'B', 'into'],
    ['before a folder, renamed on the way', library(['A', 'A/x', 'B', 'x']), 'A/x', 'B', 'before'],
    ['after a folder of the same parent', library(['A', 'B', 'B/y', 'C']), 'A', 'B', 'after'],
    ['into its own parent, when not last', library(['A', 'A/x', 'A/y']), 'A/x', 'A', 'into'],
    ['a parent that comes first through the moved folder', library(['A/x/deep', 'B', 'A/x']), 'A/x/deep', 'B', 'into'],
    ['siblings met first through the moved folder', library(['A', 'A/x/deep', 'A/y', 'A/x']), 'A/x/deep', 'A', 'into'],
    ['a target known only as a level of longer paths', library(['A', 'T/u', 'T/v']), 'A', 'T', 'into'],
    ['a moved subtree that holds folders only records name', library(['A', 'B'], [['r1', 'A/hidden'], ['r2', 'C/other']]), 'A', 'B', 'into'],
    ['deep into deep', library(['P', 'P/q', 'P/q/r', 'S', 'S/t', 'S/t/u']), 'P/q', 'S/t/u', 'into'],
    ['a target only records name, placed first by the moved folder', library(['A', 'A/x'], [['r1', 'Q/q'], ['r2', 'T/u']]), 'A', 'T', 'into'],
    ['a folder whose texts have blanks around "/"', library(['A', 'A / x', 'A / x / deep', 'B', 'B / y'], [['r1', 'A/x'], ['r2', 'A / x/deep']]), 'A/x', 'B', 'into'],
    ['into a folder written with blanks', library(['A', 'A/x', 'B', 'B / y'], [['r1', 'B /y / z']]), 'A', 'B/y', 'into'],
    ['a hundred levels down', library(['A', deepUnder('B', 100), 'C']), 'A', deepUnder('B', 100), 'into'],
  ])('gives the tree a fresh build of the result gives: %s', (_name, state, source, target, position) => {
    const { tree, predicted, built } = predictAndBuild(state, source, target, position);
    expect(predicted).not.toBeNull();
    expect(shape(predicted!)).toBe(shape(built));
    expect(counts(predicted!)).toEqual(counts(built));
    // Only the way down to the two places is new: the other top folders keep their nodes.
    const kept = tree.children.filter((child) => !source.startsWith(child.path) && !target.startsWith(child.path));
    for (const child of kept) expect(predicted!.children).toContain(child);
  });

  it('gives the moved subtree the same nodes on every read, as rows and kept counts are held by node', () => {
    const { predicted } = predictAndBuild(library(['A', 'A/x', 'A/x/deep', 'B']), 'A', 'B', 'into');
    const moved = predicted!.children.find((child) => child.path === 'B')!.children.find((child) => child.path === 'B/A')!;
    const x = moved.children[0];
    expect(moved.children).toBe(moved.children);
    expect(x.path).toBe('B/A/x');
    expect(x.children[0]).toBe(moved.children[0].children[0]);
    expect(x.children[0].path).toBe('B/A/x/deep');
  });

  it.each<[string, LibraryState, FolderPath, FolderPath, MovePosition]>([
    ['the new name joins a folder known only as a level', library(['B', 'B/A/z', 'A']), 'A', 'B', 'into'],
    ['the folder above is left with no path', library(['X/A', 'B']), 'X/A', 'B', 'into'],
    ['an empty first level', library(['/lead', 'A', 'B']), 'A', 'B', 'into'],
  ])('leaves to a full build the move where %s', (_name, state, source, target, position) => {
    const { predicted, built } = predictAndBuild(state, source, target, position);
    expect(predicted).toBeNull();
    expect(built.children.length).toBeGreaterThan(0);
  });
});
