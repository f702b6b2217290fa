import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { flushSync } from 'react-dom';
import { afterNextPaint, beforeFlush, useBookmarks, type BookmarkStore, type FolderPath, type MovePosition } from '../store';
import { inSubtree } from '../store/folder-path';
import { planFolderMove } from '../store/operations';
import { onFoldersMoved, type ExpandedByPane } from './expanded-by-pane';
import type { FolderTreeBuilder } from './folder-tree-builder';
import type { FolderNode } from './folder-tree-model';
import { predictFolderMove } from './predicted-move';

/** Marked once the store holds a move that the pane showed first. */
export const MOVE_STORED_MARK = 'folder-tree-move-stored';

export interface TreeMoves {
  moveFolder: BookmarkStore['moveFolder'];
  moveBookmark: BookmarkStore['moveBookmark'];
  /** Hands a move still held back to the store at once. */
  settle(): void;
}

interface Held {
  /** The store's tree the prediction was made from: once it changes, the prediction is stale. */
  base: FolderNode;
  root: FolderNode;
}

/**
 * A dropped folder shows where it lands in the frame right after the drop; the store applies the
 * move in the task after that frame, before anything else may touch it: a second move, a drag,
 * the page going away or the flush before quitting apply it first. The tree shown meanwhile is
 * the one the store's move will give. When the store then refuses (the library changed in
 * between), the open folders are put back and the store's tree shows, with nothing reported.
 */
export function useHeldMoves(
  tree: FolderNode,
  build: FolderTreeBuilder,
  expandedByPane: ExpandedByPane,
  setExpandedByPane: Dispatch<SetStateAction<ExpandedByPane>>,
): { shownTree: FolderNode; moves: TreeMoves } {
  const store = useBookmarks();
  const [held, setHeld] = useState<Held | null>(null);
  const latest = useRef({ store, tree, expandedByPane });
  useLayoutEffect(() => {
    latest.current = { store, tree, expandedByPane };
  });
  const waiting = useRef<((sync: boolean) => void) | null>(null);

  const settle = useCallback((sync: boolean) => {
    const run = waiting.current;
    waiting.current = null;
    run?.(sync);
  }, []);

  const moveFolder = useCallback(
    (source: FolderPath, target: FolderPath, position: MovePosition): FolderPath | null => {
      settle(true);
      const { store: now, tree: base, expandedByPane: expandedBefore } = latest.current;
      const before = build.unlistedFolders();
      const plan = planFolderMove({ bookmarks: now.bookmarks, folders: now.folders }, source, target, position, before);
      if (plan === null) return null;
      const { newPath } = plan;
      const unlisted = before.map((path) => (inSubtree(path, source) ? newPath + path.slice(source.length) : path));
      const root = predictFolderMove(base, source, newPath, [...plan.folders, ...unlisted], plan.movedAt, plan.movedCount);
      if (root === null) return now.moveFolder(source, target, position);
      setHeld({ base, root });

      const apply = () => {
        const stored = latest.current.store.moveFolder(source, target, position);
        setHeld(null);
        if (stored === null) setExpandedByPane(expandedBefore);
        else if (stored !== newPath) setExpandedByPane((record) => onFoldersMoved(record, newPath, stored));
      };
      const cancelTask = afterNextPaint(() => settle(true));
      const dropFlushTask = beforeFlush(() => settle(true));
      waiting.current = (sync) => {
        cancelTask();
        dropFlushTask();
        if (sync) flushSync(apply);
        else apply();
        performance.mark(MOVE_STORED_MARK);
      };
      return newPath;
    },
    [build, settle, setExpandedByPane],
  );

  const moveBookmark = useCallback<BookmarkStore['moveBookmark']>(
    (...args) => {
      settle(true);
      latest.current.store.moveBookmark(...args);
    },
    [settle],
  );

  // Leaving the page hands a held move on; a render may not be forced from here.
  useEffect(() => () => settle(false), [settle]);

  const moves = useMemo<TreeMoves>(() => ({ moveFolder, moveBookmark, settle: () => settle(true) }), [moveFolder, moveBookmark, settle]);
  return { shownTree: held !== null && held.base === tree ? held.root : tree, moves };
}
