import type { Bookmark, FolderPath, MovePosition } from '../store';
import { isInside } from '../store';

export interface DropTarget {
  /** The drag id of the row where the item would land. */
  key: string;
  position: MovePosition;
}

/** What a row registers with the drag kit beside its id. */
export type RowData = { type: 'folder'; path: FolderPath; index: number } | { type: 'bookmark'; bookmark: Bookmark; index: number };

export interface DragOperation {
  source: { id: string; data: unknown } | null;
  target: { id: string; data: unknown; rect: { top: number; height: number } | null } | null;
  /** The pointer's vertical position, in the same frame as the target's box; null when unknown. */
  pointerY: number | null;
}

/** The bookmarks of the tree shown, by id. */
export interface BookmarkLookup {
  has(id: string): boolean;
  get(id: string): Bookmark | undefined;
}

export const BEFORE_BAND = 0.15;
export const AFTER_BAND = 0.85;

export function rowDataOf(data: unknown): RowData | null {
  if (typeof data !== 'object' || data === null) return null;
  const row = data as Partial<RowData>;
  if (row.type === 'folder' && typeof row.path === 'string') return row as RowData;
  if (row.type === 'bookmark' && typeof row.bookmark === 'object' && row.bookmark !== null) return row as RowData;
  return null;
}

function ratioIn(operation: DragOperation): number | null {
  const rect = operation.target?.rect;
  if (!rect || rect.height <= 0 || operation.pointerY === null) return null;
  return (operation.pointerY - rect.top) / rect.height;
}

export function computeDropTarget(operation: DragOperation, shown: BookmarkLookup): DropTarget | null {
  const { source, target } = operation;
  const dragged = source && rowDataOf(source.data);
  const over = target && rowDataOf(target.data);
  if (!source || !target || !dragged || !over) return null;

  if (dragged.type === 'folder') {
    if (over.type !== 'folder') return null;
    const from = dragged.path;
    const onto = over.path;
    // A folder cannot go onto itself or into its own subtree.
    if (from === '' || onto === '' || onto === from || isInside(onto, from)) return null;
    const ratio = ratioIn(operation);
    const position: MovePosition = ratio === null ? 'into' : ratio < BEFORE_BAND ? 'before' : ratio > AFTER_BAND ? 'after' : 'into';
    return { key: target.id, position };
  }

  if (over.type === 'folder') return { key: target.id, position: 'into' };
  if (target.id === source.id || !shown.has(over.bookmark.id)) return null;
  const ratio = ratioIn(operation);
  return { key: target.id, position: ratio !== null && ratio > 0.5 ? 'after' : 'before' };
}

export function sameDropTarget(a: DropTarget | null, b: DropTarget | null): boolean {
  return a === b || (a !== null && b !== null && a.key === b.key && a.position === b.position);
}
