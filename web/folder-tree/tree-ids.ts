import type { FolderPath } from '../store';
import type { TreeRow } from './folder-tree-model';

export type PaneId = 'a' | 'b';

export const folderRowKeyPrefix = 'folder-';
export const bookmarkIdPrefix = 'bookmark-';
export const folderIdPrefix = 'folder:';

/** The identity under which a pane renders a row. */
export function treeRowKey(row: TreeRow): string {
  return row.type === 'folder' ? folderRowKeyPrefix + row.node.path : bookmarkIdPrefix + row.bookmark.id;
}

// A row's drag id carries its pane, so the same folder shown in both panes is two drop targets.
export const folderDragId = (pane: PaneId, path: FolderPath): string => `${pane}:${folderIdPrefix}${path}`;
export const bookmarkDragId = (pane: PaneId, id: string): string => `${pane}:${id}`;

export function stripPaneId(dragId: string): string {
  const cut = dragId.indexOf(':');
  return cut < 0 ? dragId : dragId.slice(cut + 1);
}

export function paneOf(dragId: string): string {
  const cut = dragId.indexOf(':');
  return cut < 0 ? '' : dragId.slice(0, cut);
}

export function isPaneId(value: string): value is PaneId {
  return value === 'a' || value === 'b';
}
