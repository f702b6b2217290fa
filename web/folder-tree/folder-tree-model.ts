import type { Bookmark, FolderPath } from '../store';

export interface FolderNode {
  /** This level's part of the path, blanks included. */
  name: string;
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
export const folderOf = (b: Bookmark): FolderPath => (typeof b.folder === 'string' ? b.folder : '');
export const titleOf = (b: Bookmark): string => (typeof b.title === 'string' ? b.title : '');
export const urlOf = (b: Bookmark): string => (typeof b.url === 'string' ? b.url : '');
export const tagsOf = (b: Bookmark): string[] => (Array.isArray(b.tags) ? b.tags : []);

function newNode(name: string, path: FolderPath, level: number, bookmarks: Bookmark[]): FolderNode {
  return { name, path, bookmarks, children: [], level };
}

/** The records of each folder value, in library order. */
export function groupByFolder(bookmarks: readonly Bookmark[]): Map<FolderPath, Bookmark[]> {
  const groups = new Map<FolderPath, Bookmark[]>();
  for (const bookmark of bookmarks) {
    const folder = folderOf(bookmark);
    const group = groups.get(folder);
    if (group === undefined) groups.set(folder, [bookmark]);
    else group.push(bookmark);
  }
  return groups;
}

export function buildFolderTree(bookmarks: readonly Bookmark[], folders: readonly FolderPath[]): FolderNode {
  const groups = groupByFolder(bookmarks);

  const candidates: FolderPath[] = [];
  const listed = new Set<FolderPath>();
  for (const path of folders) {
    if (path !== '' && !listed.has(path)) {
      listed.add(path);
      candidates.push(path);
    }
  }
  // A Map keeps the order in which each folder value was first met.
  for (const path of groups.keys()) if (path !== '' && !listed.has(path)) candidates.push(path);

  const root = newNode(ROOT_NAME, '', 0, groups.get('') ?? []);
  // A path names one node at most, so nodes are found by path rather than by scanning children.
  // The root is kept out: a leading empty level also has the path "".
  const byPath = new Map<FolderPath, FolderNode>();
  for (const candidate of candidates) {
    const parts = candidate.split('/');
    let node = root;
    let path = '';
    for (let i = 0; i < parts.length; i++) {
      path = i === 0 ? parts[0] : `${path}/${parts[i]}`;
      let child = byPath.get(path);
      if (child === undefined) {
        // The unsorted bookmarks belong to the root alone, never also to an empty first level.
        child = newNode(parts[i], path, i + 1, path === '' ? [] : (groups.get(path) ?? []));
        byPath.set(path, child);
        node.children.push(child);
      }
      node = child;
    }
  }
  return root;
}

function matches(bookmark: Bookmark, needle: string): boolean {
  if (titleOf(bookmark).toLowerCase().includes(needle)) return true;
  if (urlOf(bookmark).toLowerCase().includes(needle)) return true;
  return tagsOf(bookmark).some((tag) => typeof tag === 'string' && tag.toLowerCase().includes(needle));
}

// Nodes never change once built, so a node's filtered copy holds for as long as the search does:
// after a change of the library only the new nodes are searched, and the others keep their copies.
let filtered: { needle: string; byNode: WeakMap<FolderNode, FolderNode | null> } = { needle: '', byNode: new WeakMap() };

function filterNode(node: FolderNode, needle: string): FolderNode | null {
  const known = filtered.byNode.get(node);
  if (known !== undefined) return known;
  const children: FolderNode[] = [];
  for (const child of node.children) {
    const kept = filterNode(child, needle);
    if (kept !== null) children.push(kept);
  }
  const ownMatch = node.bookmarks.some((b) => matches(b, needle));
  const result =
    !ownMatch && children.length === 0
      ? null
      : { name: node.name, path: node.path, level: node.level, bookmarks: ownMatch ? node.bookmarks : [], children };
  filtered.byNode.set(node, result);
  return result;
}

/** Folder names are not searched; a search that matches nothing leaves the whole tree. */
export function filterFolderTree(root: FolderNode, search: string): FolderNode {
  if (search.trim() === '') return root;
  const needle = search.toLowerCase();
  if (filtered.needle !== needle) filtered = { needle, byNode: new WeakMap() };
  return filterNode(root, needle) ?? root;
}

export function flattenVisibleTree(node: FolderNode, expanded: ReadonlySet<FolderPath>, rows: TreeRow[], depth: number): void {
  rows.push({ type: 'folder', node, level: depth });
  if (!expanded.has(node.path)) return;
  for (const child of node.children) flattenVisibleTree(child, expanded, rows, depth + 1);
  for (const bookmark of node.bookmarks) rows.push({ type: 'bookmark', bookmark, level: depth + 1 });
}

export interface PaneRows {
  flattenedItems: TreeRow[];
  /** Folder value to the ids of its bookmark rows, in row order. */
  folderRuns: Map<FolderPath, string[]>;
}

/** A pane's rows and runs: the work follows the rows shown, not the size of the tree. */
export function paneRowsOf(root: FolderNode, expanded: ReadonlySet<FolderPath>): PaneRows {
  const flattenedItems: TreeRow[] = [];
  for (const child of root.children) flattenVisibleTree(child, expanded, flattenedItems, 0);
  for (const bookmark of root.bookmarks) flattenedItems.push({ type: 'bookmark', bookmark, level: 0 });

  const folderRuns = new Map<FolderPath, string[]>();
  for (const row of flattenedItems) {
    if (row.type !== 'bookmark') continue;
    const folder = folderOf(row.bookmark);
    const run = folderRuns.get(folder);
    if (run === undefined) folderRuns.set(folder, [row.bookmark.id]);
    else run.push(row.bookmark.id);
  }
  return { flattenedItems, folderRuns };
}

// Kept per node for as long as the node lives: a rebuilt tree counts only its new nodes.
const counted = new WeakMap<FolderNode, number>();

/** The bookmarks in a node and all its descendants: what getAllBookmarksInNode gives, without collecting them. */
export function countBookmarksInNode(node: FolderNode): number {
  const known = counted.get(node);
  if (known !== undefined) return known;
  let count = node.bookmarks.length;
  for (const child of node.children) count += countBookmarksInNode(child);
  counted.set(node, count);
  return count;
}

/** Every node's path to the bookmarks in it and below it. */
export function countByPathOf(root: FolderNode): Map<FolderPath, number> {
  const countByPath = new Map<FolderPath, number>();
  const visit = (node: FolderNode) => {
    countByPath.set(node.path, countBookmarksInNode(node));
    for (const child of node.children) visit(child);
  };
  for (const child of root.children) visit(child);
  // An empty first level shares the root's path; the row shown is that folder's, so its count wins.
  if (!root.children.some((child) => child.path === '')) countByPath.set('', countBookmarksInNode(root));
  return countByPath;
}

export function derivePaneRows(root: FolderNode, expanded: ReadonlySet<FolderPath>): PaneRows & { countByPath: Map<FolderPath, number> } {
  return { ...paneRowsOf(root, expanded), countByPath: countByPathOf(root) };
}

export function getAllBookmarksInNode(node: FolderNode): Bookmark[] {
  const out: Bookmark[] = [];
  const collect = (n: FolderNode) => {
    for (const b of n.bookmarks) out.push(b);
    for (const child of n.children) collect(child);
  };
  collect(node);
  return out;
}

/** 'Work/Projects/2024' gives 'Work', 'Work/Projects', 'Work/Projects/2024'. */
export function pathPrefixes(path: FolderPath): FolderPath[] {
  const parts = path.split('/');
  const out: FolderPath[] = [];
  for (let i = 0; i < parts.length; i++) out.push(i === 0 ? parts[0] : `${out[i - 1]}/${parts[i]}`);
  return out;
}

/** A map from id to record over every node of a tree. */
export function bookmarksById(root: FolderNode): Map<string, Bookmark> {
  const byId = new Map<string, Bookmark>();
  const collect = (n: FolderNode) => {
    for (const b of n.bookmarks) byId.set(b.id, b);
    for (const child of n.children) collect(child);
  };
  collect(root);
  return byId;
}
