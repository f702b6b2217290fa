import { lastLevel, moverTo, parentPath, plainPath, subtreeOf, type FolderPath, type FolderMovePlan } from '../store/records';
import { keepCount, pathPrefixes, type FolderNode } from './folder-tree-model';

// Beyond this many levels above the old and new place, a move is not predicted.
const PREDICTED_LEVELS_AT_MOST = 200;

const levelsIn = (path: FolderPath) => (path === '' ? 0 : path.split('/').length);

const hasEmptyLevel = (path: FolderPath) => path === '' || path.startsWith('/') || path.endsWith('/') || path.includes('//');

/** The path and every level above it, down from the root (""). */
const chainTo = (path: FolderPath): FolderPath[] => (path === '' ? [''] : ['', ...pathPrefixes(path)]);

function childNamed(node: FolderNode, path: FolderPath): FolderNode | undefined {
  for (const child of node.children) if (child.path === path) return child;
  return undefined;
}

function nodeAt(root: FolderNode, path: FolderPath): FolderNode | undefined {
  let node: FolderNode | undefined = root;
  const chain = chainTo(path);
  for (let i = 1; i < chain.length && node !== undefined; i++) node = childNamed(node, chain[i]);
  return node;
}

function renamedCopy(node: FolderNode, from: FolderPath, to: FolderPath, shift: number): FolderNode {
  let children: FolderNode[] | undefined;
  const copy = {
    name: node.path === from ? lastLevel(to) : node.name,
    path: to + node.path.slice(from.length),
    level: node.level + shift,
    bookmarks: node.bookmarks,
    // Made when first read, then kept: a moved folder shown closed needs no node below it.
    get children() {
      return (children ??= node.children.map((child) => renamedCopy(child, from, to, shift)));
    },
  };
  // The drop's frame counts only the levels above the old and new place.
  keepCount(copy, node);
  return copy;
}

/**
 * The tree's folder paths after the planned move of `source`, in the order a build meets them
 * and in its form: the plan's folders, then `unlisted`, those that only records named before.
 */
export function candidatesAfter(plan: FolderMovePlan, source: FolderPath, unlisted: readonly FolderPath[]): FolderPath[] {
  const inSource = subtreeOf(source);
  const moved = moverTo(source, plan.newPath);
  const renamed = unlisted.map((path) => (inSource(path) ? moved(path) : path));
  return [...plan.folders.map(plainPath), ...renamed];
}

/**
 * The tree that a build of the library after moving folder `source` to `newPath` gives, made
 * from the tree before it: the moved subtree renamed, and only the nodes above its old and new
 * place replaced. `candidates` are the tree's folder paths after the move in the order the build
 * meets them (the store's folders, then those only records name), the moved folder's own
 * `movedCount` paths standing together from `movedAt` on. Null when the move would join
 * an existing folder, empty a folder above it, or touches empty levels: those need a full build.
 */
export function predictFolderMove(
  root: FolderNode,
  source: FolderPath,
  newPath: FolderPath,
  candidates: readonly FolderPath[],
  movedAt: number,
  movedCount: number,
): FolderNode | null {
  if (hasEmptyLevel(source) || hasEmptyLevel(newPath)) return null;
  if (levelsIn(source) > PREDICTED_LEVELS_AT_MOST || levelsIn(newPath) > PREDICTED_LEVELS_AT_MOST) return null;
  // A first level that is empty shares the root's path.
  if (childNamed(root, '') !== undefined) return null;
  const moving = nodeAt(root, source);
  if (moving === undefined) return null;
  if (newPath !== source && nodeAt(root, newPath) !== undefined) return null;

  const moved = renamedCopy(moving, source, newPath, chainTo(newPath).length - chainTo(source).length);
  const newParent = parentPath(newPath);

  // Only the levels above the old and the new place can change their children or their order.
  // A child comes where the first path in it or below it comes: found by one pass that ends as
  // soon as every child has been met.
  const chain = [...new Set([...chainTo(parentPath(source)), ...chainTo(newParent)])];
  // Every folder path is matched against each level: a deep chain is built from the moved library instead.
  if (chain.length > PREDICTED_LEVELS_AT_MOST) return null;
  // Shallower levels first: each level's parent stands before it.
  chain.sort((a, b) => levelsIn(a) - levelsIn(b));
  const levels = [];
  for (const path of chain) {
    const node = nodeAt(root, path);
    if (node === undefined) return null;
    const children = node.children.filter((child) => child !== moving);
    if (path === newParent) children.push(moved);
    levels.push({ node, prefix: path === '' ? '' : `${path}/`, children, first: new Map<FolderNode, number>() });
  }
  // Where the moved folder comes among its new siblings is known: its paths are not searched for,
  // so the pass ends once the siblings that were there before are met, near the top of the list.
  for (const level of levels) if (level.node.path === newParent) level.first.set(moved, movedAt + 1);
  let open = levels.filter((level) => level.first.size < level.children.length).length;
  for (let i = 0; i < candidates.length && open > 0; i++) {
    const index = i + 1;
    let candidate = candidates[i];
    // Above the new place, any of the moved paths stands for them all: the first one is enough.
    if (i === movedAt) {
      candidate = newPath;
      i += movedCount - 1;
    }
    if (candidate === '') continue;
    for (const level of levels) {
      if (level.first.size === level.children.length || !candidate.startsWith(level.prefix)) continue;
      const cut = candidate.indexOf('/', level.prefix.length);
      const end = cut < 0 ? candidate.length : cut;
      for (const child of level.children) {
        if (child.path.length !== end || level.first.has(child) || !candidate.startsWith(child.path)) continue;
        level.first.set(child, index);
        if (level.first.size === level.children.length) open--;
        break;
      }
    }
  }
  // A folder above the old place that keeps no path is gone after the move.
  if (open > 0) return null;
  const ordered = new Map(levels.map((level) => [level.node.path, level.children.sort((a, b) => level.first.get(a)! - level.first.get(b)!)]));

  // From the deepest level up, so that each level finds its new children made.
  const rebuilt = new Map<FolderPath, FolderNode>();
  for (let i = levels.length - 1; i >= 0; i--) {
    const { node } = levels[i];
    const children = ordered.get(node.path)!.map((child) => (child !== moved ? (rebuilt.get(child.path) ?? child) : child));
    rebuilt.set(node.path, { ...node, children });
  }
  return rebuilt.get('')!;
}
