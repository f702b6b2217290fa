import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  DndContext,
  DragOverlay,
  type DragEndEvent,
  type DragMoveEvent,
  type DragOverEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { afterNextPaint, useBookmarks, type Bookmark, type FolderPath } from '../store';
import { dragAnnouncements, dragInstructions } from './drag-announcements';
import { DragCard, type DraggedItem } from './drag-card';
import { dragCardBesidePointer } from './drag-card-offset';
import { DragPageState } from './drag-page-state';
import { KeyboardDropFocus } from './keyboard-drop-focus';
import { applyDrop, folderMoveOf } from './drop-actions';
import { computeDropTarget, rowDataOf, sameDropTarget, type BookmarkLookup, type DragOperation, type DropTarget, type RowData } from './drop-target';
import { expandedFor, type ExpandedByPane } from './expanded-by-pane';
import { bookmarksById, type FolderNode } from './folder-tree-model';
import { FolderTreePane } from './folder-tree-pane';
import type { TreeMoves } from './held-moves';
import { pointerYOf, treeCollisionDetection, useTreeSensors } from './tree-sensors';
import type { PaneId } from './tree-ids';

export interface FolderTreeBoardProps {
  tree: FolderNode;
  expandedByPane: ExpandedByPane;
  onToggleFolder: (pane: PaneId, path: FolderPath) => void;
  onExpandFolder: (pane: PaneId, path: FolderPath) => void;
  onFoldersMoved: (from: FolderPath, to: FolderPath) => void;
  split?: boolean;
  /** The moves a drop makes; the store's own by default. */
  moves?: TreeMoves;
}

type KitEvent = DragMoveEvent | DragOverEvent;

const OVERLAY_MODIFIERS = [dragCardBesidePointer];

function operationOf({ active, over, collisions }: KitEvent): DragOperation {
  return {
    source: { id: String(active.id), data: active.data.current },
    target: over ? { id: String(over.id), data: over.data.current, rect: over.rect } : null,
    pointerY: pointerYOf(collisions),
  };
}

/** One drag-and-drop context for one pane, or both panes of split view. */
export function FolderTreeBoard({ tree, expandedByPane, onToggleFolder, onExpandFolder, onFoldersMoved, split = false, moves }: FolderTreeBoardProps) {
  const store = useBookmarks();
  const { moveFolder, moveBookmark } = moves ?? store;
  const settle = moves?.settle;
  const prepareFolderMove = moves?.prepareFolderMove;
  const sensors = useTreeSensors();
  const [dropTarget, setDropTarget] = useState<DropTarget | null>(null);
  const [dragged, setDragged] = useState<DraggedItem | null>(null);
  const [showingDrop, setShowingDrop] = useState(false);
  const [boardElement, setBoardElement] = useState<HTMLDivElement | null>(null);
  // Built on the first drag over a new tree, not on every change of the library.
  const shown = useMemo<BookmarkLookup>(() => {
    let byId: Map<string, Bookmark> | undefined;
    const all = () => (byId ??= bookmarksById(tree));
    return { has: (id) => all().has(id), get: (id) => all().get(id) };
  }, [tree]);

  // The drop reads the target of that very moment, not the one of the last render.
  const current = useRef<DropTarget | null>(null);
  const source = useRef<RowData | null>(null);
  const cancelPrepare = useRef<(() => void) | null>(null);
  const showTarget = useCallback(
    (next: DropTarget | null) => {
      // An equal target keeps the record in place, so no row draws again.
      if (sameDropTarget(current.current, next)) return;
      current.current = next;
      setDropTarget(next);
      cancelPrepare.current?.();
      cancelPrepare.current = null;
      const move = next !== null && source.current !== null ? folderMoveOf(source.current, next) : null;
      // Once the target shows: the drop itself then only shows the move.
      if (next !== null && move !== null && prepareFolderMove !== undefined) {
        cancelPrepare.current = afterNextPaint(() => {
          cancelPrepare.current = null;
          prepareFolderMove(move.from, move.onto, next.position);
        });
      }
    },
    [prepareFolderMove],
  );
  const clear = useCallback(() => {
    showTarget(null);
    setDragged(null);
  }, [showTarget]);

  const onDragStart = useCallback(
    ({ active }: DragStartEvent) => {
      // A drag starts from what the store holds, never from a move it has yet to take.
      settle?.();
      const data = rowDataOf(active.data.current);
      source.current = data;
      if (data === null) setDragged(null);
      else setDragged(data.type === 'folder' ? { kind: 'folder', path: data.path } : { kind: 'bookmark', bookmark: data.bookmark });
    },
    [settle],
  );

  const onDragMove = useCallback(
    (event: DragMoveEvent) => {
      const next = computeDropTarget(operationOf(event), shown);
      if (next !== null) showTarget(next);
    },
    [shown, showTarget],
  );

  const onDragOver = useCallback(
    (event: DragOverEvent) => {
      if (rowDataOf(event.active.data.current) === null) return;
      showTarget(computeDropTarget(operationOf(event), shown));
    },
    [shown, showTarget],
  );

  // The drop is carried out as the kit ends the drag, and shows in the next frame; until that
  // frame is painted, or the next press or key starts something new on the rows, the panes leave
  // the rows out of sight as they were.
  const endShowing = useRef<(() => void) | null>(null);
  const onDragEnd = useCallback(
    ({ active }: DragEndEvent) => {
      const target = current.current;
      clear();
      const data = rowDataOf(active.data.current);
      if (target !== null) {
        endShowing.current?.();
        setShowingDrop(true);
        const end = () => {
          if (endShowing.current !== end) return;
          endShowing.current = null;
          cancelWait();
          window.removeEventListener('pointerdown', end, true);
          window.removeEventListener('keydown', end, true);
          setShowingDrop(false);
        };
        endShowing.current = end;
        const cancelWait = afterNextPaint(end);
        // Captured before the kit sees the input, so that a drag it starts finds every row in place.
        window.addEventListener('pointerdown', end, true);
        window.addEventListener('keydown', end, true);
      }
      applyDrop(data && { id: String(active.id), data }, target, shown, { moveFolder, moveBookmark, onFoldersMoved, onExpandFolder });
    },
    [clear, shown, moveFolder, moveBookmark, onFoldersMoved, onExpandFolder],
  );
  useEffect(
    () => () => {
      cancelPrepare.current?.();
      endShowing.current?.();
    },
    [],
  );

  const pane = (paneId: PaneId) => (
    <FolderTreePane
      paneId={paneId}
      tree={tree}
      expandedFolders={expandedFor(expandedByPane, paneId)}
      onToggleFolder={onToggleFolder}
      onExpandFolder={onExpandFolder}
      dropTarget={dropTarget}
      showingDrop={showingDrop}
    />
  );

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={treeCollisionDetection}
      onDragStart={onDragStart}
      onDragMove={onDragMove}
      onDragOver={onDragOver}
      onDragEnd={onDragEnd}
      onDragCancel={clear}
      accessibility={{ announcements: dragAnnouncements, screenReaderInstructions: dragInstructions }}
    >
      <DragPageState board={boardElement} />
      <KeyboardDropFocus />
      <div ref={setBoardElement} data-board={split ? 'split' : 'single'} className="flex h-full">
        {pane('a')}
        {split && (
          <>
            <div className="w-px shrink-0 bg-border" />
            {pane('b')}
          </>
        )}
      </div>
      {/* No drop animation: the card goes the moment the drag ends. */}
      <DragOverlay dropAnimation={null} modifiers={OVERLAY_MODIFIERS}>{dragged && <DragCard item={dragged} />}</DragOverlay>
    </DndContext>
  );
}

export function FolderTreeSingle(props: Omit<FolderTreeBoardProps, 'split'>) {
  return <FolderTreeBoard {...props} />;
}

export function FolderTreeSplit(props: Omit<FolderTreeBoardProps, 'split'>) {
  return <FolderTreeBoard {...props} split />;
}
