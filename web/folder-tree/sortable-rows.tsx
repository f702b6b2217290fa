import { memo, useCallback, useLayoutEffect, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { useDraggable, useDroppable } from '@dnd-kit/core';
import { lastLevel, type Bookmark, type FolderPath } from '../store';
import { BookmarkRow } from './bookmark-row';
import type { DropIndicator } from './drop-visuals';
import type { RowData } from './drop-target';
import { FolderRow } from './folder-row';
import { MoveHandle } from './move-handle';
import { ROW_HEIGHT } from './folder-tree-texts';
import { titleOf, type FolderNode } from './folder-tree-model';
import { bookmarkDragId, folderDragId, type PaneId } from './tree-ids';

// Rows hold their virtual slot: placed by `top`, since the kit measures boxes without transforms.
const slotStyle = (start: number): CSSProperties => ({ position: 'absolute', top: start, left: 0, width: '100%', height: ROW_HEIGHT });

// Announced to assistive technology as a sortable item, as the kit's sortable rows are.
const ROW_ATTRIBUTES = { roleDescription: 'sortable' };

/** The row's element, and the kit's hold on it as a drop target while that is mounted. */
interface RowBinding {
  element: HTMLElement | null;
  drop: ((element: HTMLElement | null) => void) | null;
}

/**
 * The row as a drop target, mounted beside the row's box rather than in it: it can register after
 * the row is drawn, or stay registered once the box is gone, without the box being drawn anew.
 */
function RowDropTargetView({ id, data, binding }: { id: string; data: RowData; binding: RowBinding }) {
  const { setNodeRef } = useDroppable({ id, data });
  useLayoutEffect(() => {
    binding.drop = setNodeRef;
    setNodeRef(binding.element);
    return () => {
      binding.drop = null;
    };
  }, [binding, setNodeRef]);
  return null;
}

const RowDropTarget = memo(RowDropTargetView);

/**
 * Each row is both draggable and a drop target, registered through the kit's two core hooks
 * rather than its sortable list: rows never shift during a drag, and the list's context changes
 * whenever the kit measures the rows, which would draw every row again each time.
 */
function useRowRegistration(id: string, data: RowData) {
  const [binding] = useState<RowBinding>(() => ({ element: null, drop: null }));
  const { setNodeRef: setDragNode, setActivatorNodeRef, attributes, listeners, isDragging } = useDraggable({ id, data, attributes: ROW_ATTRIBUTES });
  // A pointer drags the row from anywhere in it; only its move handle starts a keyboard drag.
  const ref = useCallback(
    (element: HTMLElement | null) => {
      binding.element = element;
      binding.drop?.(element);
      setDragNode(element);
    },
    [binding, setDragNode],
  );
  return { ref, handleRef: setActivatorNodeRef, binding, attributes, listeners, isDragging };
}

/**
 * In a drop's frame the kit must see the same drop targets as before, or it measures every row
 * again while the frame is drawn: a row new in that frame becomes a target a frame later
 * (`droppable` unset), and one that left stays a target without its box (`gone`) until then.
 */
interface RowPresence {
  droppable?: boolean;
  gone?: boolean;
}

type RowPartsProps = Required<RowPresence> & {
  id: string;
  data: RowData;
  start: number;
  /** What the move handle names: the folder or the bookmark. */
  itemName: string;
  registration: ReturnType<typeof useRowRegistration>;
  children: ReactNode;
};

/** The row's box at its slot, and beside it the row as a drop target. */
function RowParts({ id, data, start, itemName, registration, droppable, gone, children }: RowPartsProps) {
  const { ref, handleRef, binding, attributes, listeners } = registration;
  return (
    <>
      {!gone && (
        <div ref={ref} data-drag-id={id} style={slotStyle(start)} {...listeners}>
          {children}
          <MoveHandle ref={handleRef} data={data} name={itemName} attributes={attributes} />
        </div>
      )}
      {droppable && <RowDropTarget id={id} data={data} binding={binding} />}
    </>
  );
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

function SortableFolderRowView({ paneId, node, index, start, droppable = true, gone = false, ...row }: SortableFolderRowProps & RowPresence) {
  const id = folderDragId(paneId, node.path);
  const data = useMemo<RowData>(() => ({ type: 'folder', path: node.path, index }), [node.path, index]);
  const registration = useRowRegistration(id, data);
  return (
    <RowParts id={id} data={data} start={start} itemName={lastLevel(node.path)} registration={registration} droppable={droppable} gone={gone}>
      <FolderRow node={node} isDragging={registration.isDragging} {...row} />
    </RowParts>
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

function SortableBookmarkRowView({ paneId, bookmark, level, index, start, dropIndicator, droppable = true, gone = false }: SortableBookmarkRowProps & RowPresence) {
  const id = bookmarkDragId(paneId, bookmark.id);
  const data = useMemo<RowData>(() => ({ type: 'bookmark', bookmark, index }), [bookmark, index]);
  const registration = useRowRegistration(id, data);
  return (
    <RowParts id={id} data={data} start={start} itemName={titleOf(bookmark)} registration={registration} droppable={droppable} gone={gone}>
      <BookmarkRow bookmark={bookmark} level={level} isDragging={registration.isDragging} dropIndicator={dropIndicator} />
    </RowParts>
  );
}

export const SortableBookmarkRow = memo(SortableBookmarkRowView);
