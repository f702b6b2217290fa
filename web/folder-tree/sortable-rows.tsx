import { memo, useCallback, useMemo, type CSSProperties } from 'react';
import { useDraggable, useDroppable } from '@dnd-kit/core';
import type { Bookmark, FolderPath } from '../store';
import { BookmarkRow } from './bookmark-row';
import type { DropIndicator } from './drop-visuals';
import type { RowData } from './drop-target';
import { FolderRow } from './folder-row';
import { ROW_HEIGHT } from './folder-tree-texts';
import type { FolderNode } from './folder-tree-model';
import { bookmarkDragId, folderDragId, type PaneId } from './tree-ids';

// Rows hold their virtual slot: placed by `top`, since the kit measures boxes without transforms.
const slotStyle = (start: number): CSSProperties => ({ position: 'absolute', top: start, left: 0, width: '100%', height: ROW_HEIGHT });

// Announced to assistive technology as a sortable item, as the kit's sortable rows are.
const ROW_ATTRIBUTES = { roleDescription: 'sortable' };

/**
 * Each row is both draggable and a drop target, registered through the kit's two core hooks
 * rather than its sortable list: rows never shift during a drag, and the list's context changes
 * whenever the kit measures the rows, which would draw every row again each time.
 */
function useRowRegistration(id: string, data: RowData) {
  const { setNodeRef: setDropNode } = useDroppable({ id, data });
  const { setNodeRef: setDragNode, setActivatorNodeRef, attributes, listeners, isDragging } = useDraggable({ id, data, attributes: ROW_ATTRIBUTES });
  // The row itself starts a keyboard drag; Enter on its buttons keeps opening folders and popovers.
  const ref = useCallback(
    (element: HTMLElement | null) => {
      setDropNode(element);
      setDragNode(element);
      setActivatorNodeRef(element);
    },
    [setDropNode, setDragNode, setActivatorNodeRef],
  );
  return { ref, attributes, listeners, isDragging };
}

export interface SortableFolderRowProps {
  paneId: PaneId;
  node: FolderNode;
  level: number;
  index: number;
  isExpanded: boolean;
  onToggle: (path: FolderPath) => void;
  onExpand: (path: FolderPath) => void;
  bookmarkCount: number;
  start: number;
  isDropTarget: boolean;
  dropIndicator: DropIndicator | null;
}

function SortableFolderRowView({ paneId, node, index, start, ...row }: SortableFolderRowProps) {
  const id = folderDragId(paneId, node.path);
  const data = useMemo<RowData>(() => ({ type: 'folder', path: node.path, index }), [node.path, index]);
  const { ref, attributes, listeners, isDragging } = useRowRegistration(id, data);
  return (
    <div ref={ref} data-drag-id={id} style={slotStyle(start)} {...attributes} {...listeners}>
      <FolderRow node={node} isDragging={isDragging} {...row} />
    </div>
  );
}

export const SortableFolderRow = memo(SortableFolderRowView);

export interface SortableBookmarkRowProps {
  paneId: PaneId;
  bookmark: Bookmark;
  level: number;
  index: number;
  start: number;
  dropIndicator: DropIndicator | null;
}

function SortableBookmarkRowView({ paneId, bookmark, level, index, start, dropIndicator }: SortableBookmarkRowProps) {
  const id = bookmarkDragId(paneId, bookmark.id);
  const data = useMemo<RowData>(() => ({ type: 'bookmark', bookmark, index }), [bookmark, index]);
  const { ref, attributes, listeners, isDragging } = useRowRegistration(id, data);
  return (
    <div ref={ref} data-drag-id={id} style={slotStyle(start)} {...attributes} {...listeners}>
      <BookmarkRow bookmark={bookmark} level={level} isDragging={isDragging} dropIndicator={dropIndicator} />
    </div>
  );
}

export const SortableBookmarkRow = memo(SortableBookmarkRowView);
