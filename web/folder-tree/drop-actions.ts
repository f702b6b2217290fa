import type { BookmarkStore, FolderPath } from '../store';
import { folderOf, pathPrefixes } from './folder-tree-model';
import type { BookmarkLookup, DropTarget, RowData } from './drop-target';
import { folderIdPrefix, isPaneId, paneOf, stripPaneId, type PaneId } from './tree-ids';

export interface DropHandlers {
  moveFolder: BookmarkStore['moveFolder'];
  moveBookmark: BookmarkStore['moveBookmark'];
  onFoldersMoved(from: FolderPath, to: FolderPath): void;
  onExpandFolder(pane: PaneId, path: FolderPath): void;
}

/** The folder move a drop of `source` onto `dropTarget` asks for, or null when it asks for none. */
export function folderMoveOf(source: RowData, dropTarget: DropTarget): { from: FolderPath; onto: FolderPath } | null {
  if (source.type !== 'folder') return null;
  const target = stripPaneId(dropTarget.key);
  if (!target.startsWith(folderIdPrefix)) return null;
  const from = source.path;
  const onto = target.slice(folderIdPrefix.length);
  return from === '' || onto === '' ? null : { from, onto };
}

/**
 * Carries out a finished drag. Refused, cancelled and empty drops end here silently, with the
 * library and the open folders as they were.
 */
export function applyDrop(
  source: { id: string; data: RowData } | null,
  dropTarget: DropTarget | null,
  shown: BookmarkLookup,
  handlers: DropHandlers,
): void {
  if (source === null || dropTarget === null) return;
  const pane = paneOf(dropTarget.key);
  const target = stripPaneId(dropTarget.key);

  if (source.data.type === 'folder') {
    const move = folderMoveOf(source.data, dropTarget);
    if (move === null) return;
    const { from, onto } = move;
    const moved = handlers.moveFolder(from, onto, dropTarget.position);
    if (moved === null) return;
    handlers.onFoldersMoved(from, moved);
    // The moved folder shows where it was dropped, even when the target was closed.
    if (isPaneId(pane)) for (const prefix of pathPrefixes(moved)) handlers.onExpandFolder(pane, prefix);
    return;
  }

  const id = stripPaneId(source.id);
  if (target.startsWith(folderIdPrefix)) {
    handlers.moveBookmark(id, target.slice(folderIdPrefix.length), null, 'after');
    return;
  }
  const anchor = shown.get(target);
  if (anchor === undefined) return;
  handlers.moveBookmark(id, folderOf(anchor), anchor.id, dropTarget.position === 'after' ? 'after' : 'before');
}
