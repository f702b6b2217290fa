import type { Bookmark } from '../../web/store';
import { moveBookmark, moveFolder } from '../../web/store/records/operations';
import { buildFolderTree, createFolderTreeBuilder } from '../../web/folder-tree/folder-tree-builder';
import { derivePaneRows, filterFolderTree, type FolderNode } from '../../web/folder-tree/folder-tree-model';

declare global {
  interface Window {
    folderTreeModelBench: typeof folderTreeModelBench;
  }
}

function median(times: number[]): number {
  return [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
}

function everyPath(node: FolderNode, out: Set<string>): Set<string> {
  for (const child of node.children) {
    out.add(child.path);
    everyPath(child, out);
  }
  return out;
}

/** Medians over `runs` calls of building, searching and flattening with every folder open. */
function folderTreeModelBench(bookmarks: Bookmark[], folders: string[], search: string, runs: number) {
  const build: number[] = [];
  const filter: number[] = [];
  const flatten: number[] = [];
  let rows = 0;
  let kept = 0;
  for (let i = 0; i < runs; i++) {
    let t = performance.now();
    const tree = buildFolderTree(bookmarks, folders);
    build.push(performance.now() - t);
    t = performance.now();
    const filtered = filterFolderTree(tree, search);
    filter.push(performance.now() - t);
    kept = filtered.children.length;
    const open = everyPath(tree, new Set());
    t = performance.now();
    rows = derivePaneRows(tree, open).flattenedItems.length;
    flatten.push(performance.now() - t);
  }
  // What a drop costs the store and the page's tree: the move itself, then the tree rebuilt from the last one.
  const storeFolder: number[] = [];
  const treeFolder: number[] = [];
  const storeBookmark: number[] = [];
  const treeBookmark: number[] = [];
  let state = { bookmarks, folders };
  const rebuild = createFolderTreeBuilder();
  rebuild(state.bookmarks, state.folders);
  for (let i = 0; i < runs; i++) {
    let t = performance.now();
    state = moveFolder(state, `Top ${i}`, 'Top 9', 'into').state;
    storeFolder.push(performance.now() - t);
    t = performance.now();
    rebuild(state.bookmarks, state.folders);
    treeFolder.push(performance.now() - t);
    const id = state.bookmarks[(i * 7919) % state.bookmarks.length].id;
    t = performance.now();
    state = moveBookmark(state, id, 'Top 9', null, 'after');
    storeBookmark.push(performance.now() - t);
    t = performance.now();
    rebuild(state.bookmarks, state.folders);
    treeBookmark.push(performance.now() - t);
  }
  return {
    build: median(build),
    filter: median(filter),
    flatten: median(flatten),
    rows,
    kept,
    folderMove: { store: median(storeFolder), tree: median(treeFolder) },
    bookmarkMove: { store: median(storeBookmark), tree: median(treeBookmark) },
  };
}

window.folderTreeModelBench = folderTreeModelBench;
