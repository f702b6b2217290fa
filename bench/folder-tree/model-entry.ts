import type { Bookmark } from '../../web/store';
import { buildFolderTree, derivePaneRows, filterFolderTree, type FolderNode } from '../../web/folder-tree/folder-tree-model';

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
  return { build: median(build), filter: median(filter), flatten: median(flatten), rows, kept };
}

window.folderTreeModelBench = folderTreeModelBench;
