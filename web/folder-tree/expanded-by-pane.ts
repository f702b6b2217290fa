import type { FolderPath } from '../store';
import { pathPrefixes } from './folder-tree-model';
import type { PaneId } from './tree-ids';

export type ExpandedSet = ReadonlySet<FolderPath>;
export type ExpandedByPane = Partial<Record<PaneId, ExpandedSet>>;

/** What a pane without an entry reads; shared so that such a pane never sees a new set. */
export const emptyExpandedSet: ExpandedSet = new Set();

export const initialExpandedByPane = (): ExpandedByPane => ({ a: new Set() });

export function expandedFor(record: ExpandedByPane, pane: PaneId): ExpandedSet {
  return record[pane] ?? emptyExpandedSet;
}

// Updates never change a set in place: a pane redraws exactly when its set is a new object.

export function onToggleFolder(record: ExpandedByPane, pane: PaneId, path: FolderPath): ExpandedByPane {
  const next = new Set(expandedFor(record, pane));
  if (next.has(path)) next.delete(path);
  else next.add(path);
  return { ...record, [pane]: next };
}

export function onExpandFolder(record: ExpandedByPane, pane: PaneId, path: FolderPath): ExpandedByPane {
  const set = expandedFor(record, pane);
  if (set.has(path)) return record;
  return { ...record, [pane]: new Set(set).add(path) };
}

function renamed(path: FolderPath, from: FolderPath, to: FolderPath): FolderPath {
  return path === from || path.startsWith(`${from}/`) ? to + path.slice(from.length) : path;
}

export function onFoldersMoved(record: ExpandedByPane, from: FolderPath, to: FolderPath): ExpandedByPane {
  const next: ExpandedByPane = {};
  let changed = false;
  for (const pane of Object.keys(record) as PaneId[]) {
    const set = expandedFor(record, pane);
    const paths = [...set];
    const moved = paths.map((path) => renamed(path, from, to));
    const same = moved.every((path, i) => path === paths[i]);
    next[pane] = same ? set : new Set(moved);
    changed ||= !same;
  }
  return changed ? next : record;
}

/** Opens every level of `path` in every pane that has an entry. */
export function expandEverywhere(record: ExpandedByPane, path: FolderPath): ExpandedByPane {
  const prefixes = pathPrefixes(path);
  const next: ExpandedByPane = {};
  for (const pane of Object.keys(record) as PaneId[]) {
    const set = new Set(record[pane]);
    for (const prefix of prefixes) set.add(prefix);
    next[pane] = set;
  }
  return next;
}

/** Opens every level of `path` in one pane, shortest first. */
export function expandInPane(record: ExpandedByPane, pane: PaneId, path: FolderPath): ExpandedByPane {
  return pathPrefixes(path).reduce((current, prefix) => onExpandFolder(current, pane, prefix), record);
}

/** Pane "b" starts from a copy of pane "a" the first time split view is shown, then keeps its own. */
export function withSecondPane(record: ExpandedByPane): ExpandedByPane {
  return record.b !== undefined ? record : { ...record, b: new Set(expandedFor(record, 'a')) };
}
