import type { Bookmark, FolderPath } from '../store';
import { plainPath, changesBetween, type FolderMovePlan } from '../store/records';
import { ROOT_NAME, folderOf, groupByFolder, type FolderNode } from './folder-tree-model';
import { candidatesAfter, predictFolderMove } from './predicted-move';

/**
 * Builds the folder tree again and again as the library changes, giving the very same node for
 * every folder whose content did not change, so that its rows need not draw again. Work follows
 * the size of the change: only the folders of the records that changed are grouped again; when
 * the folder list stays, only the nodes above those folders are replaced.
 */
export type FolderTreeBuilder = ((bookmarks: readonly Bookmark[], folders: readonly FolderPath[]) => FolderNode) & {
  /** The folders of the last build that only records name, in the order they were met. */
  unlistedFolders(): readonly FolderPath[];
  /**
   * The tree the planned move of folder `source` gives, made from the last build, which must be
   * of `bookmarks` and `folders`; null when it must be built from the moved library instead.
   */
  afterFolderMove(bookmarks: readonly Bookmark[], folders: readonly FolderPath[], source: FolderPath, plan: FolderMovePlan): FolderNode | null;
};

interface Built {
  bookmarks: readonly Bookmark[];
  folders: readonly FolderPath[];
  /** Folder value to its records in library order; no empty groups. */
  groups: Map<FolderPath, Bookmark[]>;
  /** The candidate paths, in the order that decides the order of the children. */
  candidates: FolderPath[];
  /** The store's folders, in the tree's form. */
  listed: Set<FolderPath>;
  byPath: Map<FolderPath, FolderNode>;
  root: FolderNode;
}

interface Added {
  record: Bookmark;
  index: number;
}

interface Change {
  removed: Bookmark[];
  added: Added[];
}

// A longer run of added records in one folder that also keeps records is placed by one pass.
const PLACED_ONE_BY_ONE = 16;

/**
 * The records that left and came; every other record keeps its place relative to the others. A
 * record replaced or moved leaves and comes again.
 */
function changeBetween(before: readonly Bookmark[], after: readonly Bookmark[]): Change {
  const { went, came, changed, moved } = changesBetween(before, after);
  const removed: Bookmark[] = [];
  const added: Added[] = [];
  for (const place of went) removed.push(before[place]);
  for (const place of came) added.push({ record: after[place], index: place });
  for (const places of [changed, moved]) {
    for (const { from, to } of places) {
      removed.push(before[from]);
      added.push({ record: after[to], index: to });
    }
  }
  // Placed in library order: each after the records of its folder already placed.
  if (added.length > Math.max(came.length, changed.length, moved.length)) added.sort((x, y) => x.index - y.index);
  return { removed, added };
}

/** `folderOf`, each folder text made plain once: a folder move hands thousands of records of a few texts. */
function plainFolders(): (record: Bookmark) => FolderPath {
  const byText = new Map<string, FolderPath>();
  return (record) => {
    if (typeof record.folder !== 'string') return '';
    let plain = byText.get(record.folder);
    if (plain === undefined) byText.set(record.folder, (plain = plainPath(record.folder)));
    return plain;
  };
}

/** The groups of `after`, from those of `before` and the change; null when they must be made afresh. */
function regroup(previous: Built, after: readonly Bookmark[]): { groups: Map<FolderPath, Bookmark[]>; changed: Set<FolderPath> } | null {
  const { removed, added } = changeBetween(previous.bookmarks, after);
  if (removed.length + added.length > after.length / 2) return null;
  const folderIn = plainFolders();

  // Each record that left stands for one place of its folder in the list before.
  const leaving = new Map<FolderPath, Bookmark[]>();
  for (const record of removed) {
    const folder = folderIn(record);
    const list = leaving.get(folder);
    if (list === undefined) leaving.set(folder, [record]);
    else list.push(record);
  }
  const coming = new Map<FolderPath, Added[]>();
  for (const entry of added) {
    const folder = folderIn(entry.record);
    const list = coming.get(folder);
    if (list === undefined) coming.set(folder, [entry]);
    else list.push(entry);
  }

  const groups = previous.groups;
  const changed = new Set<FolderPath>([...leaving.keys(), ...coming.keys()]);
  const rescan = new Set<FolderPath>();
  for (const folder of changed) {
    const old = groups.get(folder) ?? [];
    const gone = leaving.get(folder);
    let kept = old;
    // The group holds every place of its folder: when as many places left, none is kept (a
    // folder moved away), and no record need be looked up.
    if (gone !== undefined && gone.length === old.length) kept = [];
    else if (gone !== undefined) {
      const set = new Set(gone);
      kept = old.filter((b) => !set.has(b));
      // The same record listed twice cannot be told apart from its copy by identity: every
      // place of a record that left must have left.
      if (old.length - kept.length !== gone.length) return null;
    }
    const arrivals = coming.get(folder);
    let group = kept;
    if (arrivals !== undefined) {
      if (kept.length === 0) group = arrivals.map((entry) => entry.record);
      else if (arrivals.length > PLACED_ONE_BY_ONE) {
        rescan.add(folder);
        continue;
      } else {
        group = kept === old ? old.slice() : kept;
        for (const { record, index } of arrivals) {
          // After the nearest earlier record of the same folder, already in the group.
          let before = index - 1;
          while (before >= 0 && folderIn(after[before]) !== folder) before--;
          const at = before < 0 ? -1 : group.lastIndexOf(after[before]);
          if (before >= 0 && at < 0) return null;
          group.splice(at + 1, 0, record);
        }
      }
    }
    if (group.length === 0) groups.delete(folder);
    else groups.set(folder, group);
  }
  if (rescan.size > 0) {
    const fresh = new Map<FolderPath, Bookmark[]>();
    for (const folder of rescan) fresh.set(folder, []);
    for (const bookmark of after) fresh.get(folderIn(bookmark))?.push(bookmark);
    for (const [folder, group] of fresh) groups.set(folder, group);
  }
  return { groups, changed };
}

/** The store's folders in order without repeats, then the folders that only records name, in library order. */
function candidatesOf(
  folders: readonly FolderPath[],
  groups: Map<FolderPath, Bookmark[]>,
  bookmarks: readonly Bookmark[],
): { candidates: FolderPath[]; listed: Set<FolderPath> } {
  const listed = new Set<FolderPath>();
  const candidates: FolderPath[] = [];
  for (const folder of folders) {
    const path = plainPath(folder);
    if (path !== '' && !listed.has(path)) {
      listed.add(path);
      candidates.push(path);
    }
  }
  const extra = new Set<FolderPath>();
  for (const path of groups.keys()) if (path !== '' && !listed.has(path)) extra.add(path);
  if (extra.size === 1) candidates.push(...extra);
  else if (extra.size > 1) {
    // Groups kept from earlier builds are not in the order first met: find that order.
    for (const bookmark of bookmarks) {
      const folder = folderOf(bookmark);
      if (!extra.delete(folder)) continue;
      candidates.push(folder);
      if (extra.size === 0) break;
    }
  }
  return { candidates, listed };
}

function sameList<T>(a: readonly T[], b: readonly T[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

const nameOf = (path: FolderPath) => path.slice(path.lastIndexOf('/') + 1);

/** `path` and the levels above it up to the first that `has` holds, from the path up. */
function levelsMissing(path: FolderPath, has: (level: FolderPath) => boolean): FolderPath[] {
  const missing: FolderPath[] = [];
  for (let level = path; !has(level); ) {
    missing.push(level);
    const cut = level.lastIndexOf('/');
    if (cut < 0) break;
    level = level.slice(0, cut);
  }
  return missing;
}

/** The candidate paths as a tree of paths: each path's children in the order created; the root under `null`. */
function childPathsOf(candidates: readonly FolderPath[]): Map<FolderPath | null, FolderPath[]> {
  const children = new Map<FolderPath | null, FolderPath[]>([[null, []]]);
  // The levels above a path are made first, as when its parts are walked from the top: the
  // missing ones are found going up, then made going down, so that no depth of path is too deep.
  for (const path of candidates) {
    const missing = levelsMissing(path, (level) => children.has(level));
    while (missing.length > 0) {
      const made = missing.pop()!;
      const cut = made.lastIndexOf('/');
      children.set(made, []);
      children.get(cut < 0 ? null : made.slice(0, cut))!.push(made);
    }
  }
  return children;
}

/**
 * The nodes for `childPaths`, written into `byPath`. A node equal to the one of the last build
 * (same records, same children) is that node; `kept` names nodes taken whole without a look inside.
 * Made from the leaves up by a walk of its own, not by calls one level deeper each.
 */
function assemble(
  childPaths: Map<FolderPath | null, FolderPath[]>,
  groups: Map<FolderPath, Bookmark[]>,
  byPath: Map<FolderPath, FolderNode>,
  previous: Map<FolderPath, FolderNode> | undefined,
  kept: (path: FolderPath) => FolderNode | undefined,
): FolderNode[] {
  const make = (path: FolderPath, level: number, children: FolderNode[]): FolderNode => {
    const old = previous?.get(path);
    // The unsorted records belong to the root alone, never also to an empty first level.
    const group = path === '' ? undefined : groups.get(path);
    const bookmarks = group ?? (old !== undefined && old.bookmarks.length === 0 ? old.bookmarks : []);
    const node =
      old !== undefined && old.level === level && old.bookmarks === bookmarks && sameList(old.children, children)
        ? old
        : { name: nameOf(path), path, bookmarks, children, level };
    byPath.set(path, node);
    return node;
  };
  interface Open {
    path: FolderPath;
    level: number;
    paths: readonly FolderPath[];
    next: number;
    children: FolderNode[];
  }
  const top: FolderNode[] = [];
  const open: Open[] = [];
  const enter = (path: FolderPath, level: number, into: FolderNode[]) => {
    const whole = kept(path);
    if (whole !== undefined) into.push(whole);
    else open.push({ path, level, paths: childPaths.get(path)!, next: 0, children: [] });
  };
  for (const path of childPaths.get(null)!) {
    enter(path, 1, top);
    while (open.length > 0) {
      const at = open[open.length - 1];
      if (at.next < at.paths.length) {
        enter(at.paths[at.next++], at.level + 1, at.children);
        continue;
      }
      open.pop();
      const node = make(at.path, at.level, at.children);
      (open.length > 0 ? open[open.length - 1].children : top).push(node);
    }
  }
  return top;
}

function rootOf(old: FolderNode | undefined, groups: Map<FolderPath, Bookmark[]>, children: FolderNode[]): FolderNode {
  const bookmarks = groups.get('') ?? (old !== undefined && old.bookmarks.length === 0 ? old.bookmarks : []);
  return old !== undefined && old.bookmarks === bookmarks && sameList(old.children, children)
    ? old
    : { name: ROOT_NAME, path: '', bookmarks, children, level: 0 };
}

/**
 * The candidates that left and came; null when those in both lists do not keep their order,
 * which may reorder children anywhere in the tree.
 */
function candidateChange(
  before: readonly FolderPath[],
  after: readonly FolderPath[],
  was: ReadonlySet<FolderPath>,
  is: ReadonlySet<FolderPath>,
): { left: FolderPath[]; came: FolderPath[] } | null {
  const left = before.filter((path) => !is.has(path));
  const came = after.filter((path) => !was.has(path));
  for (let i = 0, j = 0; ; i++, j++) {
    while (i < before.length && !is.has(before[i])) i++;
    while (j < after.length && !was.has(after[j])) j++;
    if (i >= before.length || j >= after.length) return { left, came };
    if (before[i] !== after[j]) return null;
  }
}

/** The candidates as a set: the store's folders when no record names another. */
const setOf = (candidates: readonly FolderPath[], listed: Set<FolderPath>): ReadonlySet<FolderPath> =>
  candidates.length === listed.size ? listed : new Set(candidates);

/** Each path and every level above it. */
function withAncestors(paths: Iterable<FolderPath>): Set<FolderPath> {
  const all = new Set<FolderPath>();
  for (const path of paths) for (const level of levelsMissing(path, (known) => all.has(known))) all.add(level);
  return all;
}

export function createFolderTreeBuilder(): FolderTreeBuilder {
  let last: Built | undefined;

  const build = (bookmarks: readonly Bookmark[], folders: readonly FolderPath[]): FolderNode => {
    const previous = last;
    if (previous !== undefined && previous.bookmarks === bookmarks && previous.folders === folders) return previous.root;
    let regrouped: ReturnType<typeof regroup> = null;
    if (previous !== undefined) {
      regrouped = previous.bookmarks === bookmarks ? { groups: previous.groups, changed: new Set() } : regroup(previous, bookmarks);
    }
    const groups = regrouped?.groups ?? groupByFolder(bookmarks);
    // With the same folder list and only listed folders changed, the folders only records name stay too.
    const listedOnly =
      previous !== undefined && regrouped !== null && previous.folders === folders && [...regrouped.changed].every((path) => path === '' || previous.listed.has(path));
    const { candidates, listed } = listedOnly ? previous : candidatesOf(folders, groups, bookmarks);

    let byPath: Map<FolderPath, FolderNode>;
    let children: FolderNode[];
    const change = previous === undefined || regrouped === null ? null : candidates === previous.candidates || sameList(candidates, previous.candidates) ? { left: [], came: [] } : candidateChange(previous.candidates, candidates, setOf(previous.candidates, previous.listed), setOf(candidates, listed));
    if (previous !== undefined && regrouped !== null && change !== null) {
      // Only the nodes on the way down to a changed folder or to a folder that came or left are
      // new; every other node is the last build's, taken whole. Its index is updated in place.
      byPath = previous.byPath;
      const dirty = withAncestors([...regrouped.changed, ...change.left, ...change.came]);
      let shape: Map<FolderPath | null, FolderPath[]>;
      if (change.left.length === 0 && change.came.length === 0) {
        shape = new Map([[null, previous.root.children.map((c) => c.path)]]);
        for (const path of dirty) {
          const node = byPath.get(path);
          if (node !== undefined) shape.set(path, node.children.map((c) => c.path));
        }
      } else {
        shape = childPathsOf(candidates);
        for (const path of withAncestors(change.left)) if (!shape.has(path)) byPath.delete(path);
      }
      children = assemble(shape, groups, byPath, byPath, (path) => (dirty.has(path) ? undefined : byPath.get(path)));
    } else {
      byPath = new Map();
      children = assemble(childPathsOf(candidates), groups, byPath, previous?.byPath, () => undefined);
    }
    last = { bookmarks, folders, groups, candidates, listed, byPath, root: rootOf(previous?.root, groups, children) };
    return last.root;
  };
  // The listed folders come first among the candidates.
  const unlistedFolders = () => (last === undefined ? [] : last.candidates.slice(last.listed.size));
  const afterFolderMove: FolderTreeBuilder['afterFolderMove'] = (bookmarks, folders, source, plan) => {
    if (last === undefined || last.bookmarks !== bookmarks || last.folders !== folders) return null;
    return predictFolderMove(last.root, source, plan.newPath, candidatesAfter(plan, source, unlistedFolders()), plan.movedAt, plan.movedCount);
  };
  return Object.assign(build, { unlistedFolders, afterFolderMove });
}

/** The tree of one library, built afresh. */
export function buildFolderTree(bookmarks: readonly Bookmark[], folders: readonly FolderPath[]): FolderNode {
  return createFolderTreeBuilder()(bookmarks, folders);
}
