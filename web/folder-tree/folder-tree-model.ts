import type { Bookmark, FolderPath } from '../store';
import { plainPath } from '../store/records';
import { containsNeedle } from './search-needle';

export interface FolderNode {
  /** This level's part of the path, without the blanks around its "/". */
  name: string;
  /** Levels joined by a bare "/": every text of the folder the store holds comes to this one node. */
  path: FolderPath;
  /** The store's own records filed exactly under `path`, in library order. */
  bookmarks: Bookmark[];
  /** In the order they were created, never sorted. */
  children: FolderNode[];
  level: number;
}

export type TreeRow =
  | { type: 'folder'; node: FolderNode; level: number }
  | { type: 'bookmark'; bookmark: Bookmark; level: number };

export const ROOT_NAME = 'Root';

// Stored records may lack members; the tree reads them as empty rather than failing.
export const folderOf = (b: Bookmark): FolderPath => (typeof b.folder === 'string' ? plainPath(b.folder) : '');
export const titleOf = (b: Bookmark): string => (typeof b.title === 'string' ? b.title : '');
export const urlOf = (b: Bookmark): string => (typeof b.url === 'string' ? b.url : '');
export const tagsOf = (b: Bookmark): string[] => (Array.isArray(b.tags) ? b.tags : []);

/** The records of each folder value, in library order. */
export function groupByFolder(bookmarks: readonly Bookmark[]): Map<FolderPath, Bookmark[]> {
  // Grouped by text first: a library holds few texts, and only those are made plain.
  const byText = new Map<FolderPath, Bookmark[]>();
  for (const bookmark of bookmarks) {
    const folder = typeof bookmark.folder === 'string' ? bookmark.folder : '';
    const group = byText.get(folder);
    if (group === undefined) byText.set(folder, [bookmark]);
    else group.push(bookmark);
  }
  let groups: Map<FolderPath, Bookmark[]> | undefined;
  const joined = new Set<FolderPath>();
  for (const [text, group] of byText) {
    const plain = plainPath(text);
    if (groups === undefined) {
      if (plain === text) continue;
      // The texts before this one were all plain: they keep their groups and their order.
      groups = new Map();
      for (const [before, kept] of byText) {
        if (before === text) break;
        groups.set(before, kept);
      }
    }
    if (groups.has(plain)) joined.add(plain);
    else groups.set(plain, group);
  }
  if (groups === undefined) return byText;
  // A folder written in more than one text holds its records in library order.
  if (joined.size > 0) {
    for (const plain of joined) groups.set(plain, []);
    for (const bookmark of bookmarks) {
      const folder = folderOf(bookmark);
      if (joined.has(folder)) groups.get(folder)!.push(bookmark);
    }
  }
  return groups;
}

function anyMatches(bookmarks: readonly Bookmark[], contains: (text: string) => boolean): boolean {
  for (const bookmark of bookmarks) {
    if (contains(titleOf(bookmark)) || contains(urlOf(bookmark))) return true;
    for (const tag of tagsOf(bookmark)) if (typeof tag === 'string' && contains(tag)) return true;
  }
  return false;
}

// Nodes never change once built, so a node's filtered copy holds for as long as the search does:
// after a change of the library only the new nodes are searched, and the others keep their copies.
let filtered: { needle: string; contains: (text: string) => boolean; byNode: WeakMap<FolderNode, FolderNode | null> } = {
  needle: '',
  contains: () => false,
  byNode: new WeakMap(),
};

interface FilterFrame {
  node: FolderNode;
  next: number;
  children: FolderNode[];
}

// Children before their parent, without recursion: a path can be deeper than the call stack.
function filterNode(start: FolderNode): FolderNode | null {
  const known = filtered.byNode.get(start);
  if (known !== undefined) return known;
  const stack: FilterFrame[] = [{ node: start, next: 0, children: [] }];
  let result: FolderNode | null = null;
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    const { node, children } = frame;
    if (frame.next < node.children.length) {
      const child = node.children[frame.next++];
      const kept = filtered.byNode.get(child);
      if (kept === undefined) stack.push({ node: child, next: 0, children: [] });
      else if (kept !== null) children.push(kept);
      continue;
    }
    stack.pop();
    const ownMatch = anyMatches(node.bookmarks, filtered.contains);
    result =
      !ownMatch && children.length === 0
        ? null
        : { name: node.name, path: node.path, level: node.level, bookmarks: ownMatch ? node.bookmarks : [], children };
    filtered.byNode.set(node, result);
    if (result !== null && stack.length > 0) stack[stack.length - 1].children.push(result);
  }
  return result;
}

/** Folder names are not searched; a search that matches nothing leaves the whole tree. */
export function filterFolderTree(root: FolderNode, search: string): FolderNode {
  if (search.trim() === '') return root;
  const needle = search.toLowerCase();
  if (filtered.needle !== needle) filtered = { needle, contains: containsNeedle(needle), byNode: new WeakMap() };
  return filterNode(root) ?? root;
}

/** Folder value to the ids of its bookmark rows, in row order. */
export type FolderRuns = Map<FolderPath, string[]>;

function appendRun(runs: FolderRuns, folder: FolderPath, bookmarks: readonly Bookmark[]): void {
  const ids = bookmarks.map((b) => b.id);
  const run = runs.get(folder);
  if (run === undefined) runs.set(folder, ids);
  else for (const id of ids) run.push(id);
}

/**
 * Appends the rows of `node` and of its open content. With `runs`, also each open node's
 * bookmark ids, under its path: a node holds exactly the records whose folder is its path.
 */
export function flattenVisibleTree(node: FolderNode, expanded: ReadonlySet<FolderPath>, rows: TreeRow[], depth: number, runs?: FolderRuns): void {
  // The open folders on the way down, each with the next child to show.
  const open: { node: FolderNode; depth: number; next: number }[] = [];
  const enter = (folder: FolderNode, level: number) => {
    rows.push({ type: 'folder', node: folder, level });
    if (expanded.has(folder.path)) open.push({ node: folder, depth: level, next: 0 });
  };
  enter(node, depth);
  while (open.length > 0) {
    const frame = open[open.length - 1];
    if (frame.next < frame.node.children.length) {
      enter(frame.node.children[frame.next++], frame.depth + 1);
      continue;
    }
    open.pop();
    const own = frame.node.bookmarks;
    for (let i = 0; i < own.length; i++) rows.push({ type: 'bookmark', bookmark: own[i], level: frame.depth + 1 });
    if (runs !== undefined && own.length > 0) appendRun(runs, frame.node.path, own);
  }
}

// Made for a run when a row of it is first drawn, and kept while the run lives: a scroll draws
// the same runs again.
const placesByRun = new WeakMap<readonly string[], Map<string, number>>();

/** A bookmark row's index for the drag kit: its place in its folder's run, 0 when absent. */
export function placeInRun(runs: FolderRuns, bookmark: Bookmark): number {
  const run = runs.get(folderOf(bookmark));
  if (run === undefined) return 0;
  let places = placesByRun.get(run);
  if (places === undefined) {
    places = new Map();
    for (let i = 0; i < run.length; i++) if (!places.has(run[i])) places.set(run[i], i);
    placesByRun.set(run, places);
  }
  return places.get(bookmark.id) ?? 0;
}

export interface PaneRows {
  flattenedItems: TreeRow[];
  folderRuns: FolderRuns;
}

/** A pane's rows and runs: the work follows the rows shown, not the size of the tree. */
export function paneRowsOf(root: FolderNode, expanded: ReadonlySet<FolderPath>): PaneRows {
  const flattenedItems: TreeRow[] = [];
  const folderRuns: FolderRuns = new Map();
  for (const child of root.children) flattenVisibleTree(child, expanded, flattenedItems, 0, folderRuns);
  for (const bookmark of root.bookmarks) flattenedItems.push({ type: 'bookmark', bookmark, level: 0 });
  if (root.bookmarks.length > 0) appendRun(folderRuns, '', root.bookmarks);
  return { flattenedItems, folderRuns };
}

// Kept per node for as long as the node lives: a rebuilt tree counts only its new nodes.
const counted = new WeakMap<FolderNode, number>();

/**
 * The bookmarks in `start` and below it, summed from the leaves up without recursion; `known`
 * gives a node's sum when it is already had, and `record` hears every sum made.
 */
function sumBelow(start: FolderNode, known: (node: FolderNode) => number | undefined, record: (node: FolderNode, count: number) => void): number {
  const had = known(start);
  if (had !== undefined) return had;
  const stack = [{ node: start, next: 0, count: start.bookmarks.length }];
  let count = 0;
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    if (frame.next < frame.node.children.length) {
      const child = frame.node.children[frame.next++];
      const childCount = known(child);
      if (childCount === undefined) stack.push({ node: child, next: 0, count: child.bookmarks.length });
      else frame.count += childCount;
      continue;
    }
    stack.pop();
    count = frame.count;
    record(frame.node, count);
    if (stack.length > 0) stack[stack.length - 1].count += count;
  }
  return count;
}

const countedBefore = (node: FolderNode) => counted.get(node);
const keepCounted = (node: FolderNode, count: number) => void counted.set(node, count);

/** The bookmarks in a node and all its descendants: what getAllBookmarksInNode gives, without collecting them. */
export function countBookmarksInNode(node: FolderNode): number {
  return sumBelow(node, countedBefore, keepCounted);
}

/** A copy that holds the same records as `original`, its subtree included, has its count. */
export function keepCount(copy: FolderNode, original: FolderNode): void {
  const known = counted.get(original);
  if (known !== undefined) counted.set(copy, known);
}

/** Every node's path to the bookmarks in it and below it. */
export function countByPathOf(root: FolderNode): Map<FolderPath, number> {
  const countByPath = new Map<FolderPath, number>();
  // Counted afresh from the leaves up: a lookup of each node's kept count costs as much.
  const record = (node: FolderNode, count: number) => void countByPath.set(node.path, count);
  let total = root.bookmarks.length;
  for (const child of root.children) total += sumBelow(child, () => undefined, record);
  // An empty first level shares the root's path; the row shown is that folder's, so its count wins.
  if (!root.children.some((child) => child.path === '')) countByPath.set('', total);
  return countByPath;
}

export function derivePaneRows(root: FolderNode, expanded: ReadonlySet<FolderPath>): PaneRows & { countByPath: Map<FolderPath, number> } {
  return { ...paneRowsOf(root, expanded), countByPath: countByPathOf(root) };
}

/** Each node of a subtree, a node before its children and each child's subtree whole before the next; no recursion. */
function eachNode(start: FolderNode, visit: (node: FolderNode) => void): void {
  const pending = [start];
  while (pending.length > 0) {
    const node = pending.pop()!;
    visit(node);
    for (let i = node.children.length - 1; i >= 0; i--) pending.push(node.children[i]);
  }
}

export function getAllBookmarksInNode(node: FolderNode): Bookmark[] {
  const out: Bookmark[] = [];
  eachNode(node, (n) => {
    for (const b of n.bookmarks) out.push(b);
  });
  return out;
}

/** 'Work/Projects/2024' gives 'Work', 'Work/Projects', 'Work/Projects/2024'. */
export function pathPrefixes(path: FolderPath): FolderPath[] {
  const parts = plainPath(path).split('/');
  const out: FolderPath[] = [];
  for (let i = 0; i < parts.length; i++) out.push(i === 0 ? parts[0] : `${out[i - 1]}/${parts[i]}`);
  return out;
}

/** A map from id to record over every node of a tree. */
export function bookmarksById(root: FolderNode): Map<string, Bookmark> {
  const byId = new Map<string, Bookmark>();
  eachNode(root, (n) => {
    for (const b of n.bookmarks) byId.set(b.id, b);
  });
  return byId;
}
