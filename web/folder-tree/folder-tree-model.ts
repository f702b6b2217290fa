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

export function buildFolderTree(bookmarks: readonly Bookmark[], folders: readonly FolderPath[]): FolderNode {
  const groups = new Map<FolderPath, Bookmark[]>();
  for (const bookmark of bookmarks) {
    const folder = folderOf(bookmark);
    const group = groups.get(folder);
    if (group === undefined) groups.set(folder, [bookmark]);
    else group.push(bookmark);
  }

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

function filterNode(node: FolderNode, needle: string): FolderNode | null {
  const children: FolderNode[] = [];
  for (const child of node.children) {
    const kept = filterNode(child, needle);
    if (kept !== null) children.push(kept);
  }
  const ownMatch = node.bookmarks.some((b) => matches(b, needle));
  if (!ownMatch && children.length === 0) return null;
  return { name: node.name, path: node.path, level: node.level, bookmarks: ownMatch ? node.bookmarks : [], children };
}

/** Folder names are not searched; a search that matches nothing leaves the whole tree. */
export function filterFolderTree(root: FolderNode, search: string): FolderNode {
  if (search.trim() === '') return root;
  return filterNode(root, search.toLowerCase()) ?? root;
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
  /** Every node's path to the bookmarks in it and below it. */
  countByPath: Map<FolderPath, number>;
}

function countInto(node: FolderNode, counts: Map<FolderPath, number>): number {
  let count = node.bookmarks.length;
  for (const child of node.children) count += countInto(child, counts);
  counts.set(node.path, count);
  return count;
}

export function derivePaneRows(root: FolderNode, expanded: ReadonlySet<FolderPath>): PaneRows {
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

  const countByPath = new Map<FolderPath, number>();
  countByPath.set('', root.bookmarks.length + root.children.reduce((sum, child) => sum + countInto(child, countByPath), 0));
  // An empty first level shares the root's path; the row shown is that folder's, so its count wins.
  for (const child of root.children) if (child.path === '') countInto(child, countByPath);
  return { flattenedItems, folderRuns, countByPath };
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

/** How many bookmarks getAllBookmarksInNode gives, without collecting them. */
export function countBookmarksInNode(node: FolderNode): number {
  let count = node.bookmarks.length;
  for (const child of node.children) count += countBookmarksInNode(child);
  return count;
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
