import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { flushSync } from 'react-dom';
import { afterNextPaint, beforeFlush, useBookmarks, type BookmarkStore, type FolderPath, type MovePosition } from '../store';
import { planFolderMove, type FolderMovePlan } from '../store/records';
import { onFoldersMoved, type ExpandedByPane } from './expanded-by-pane';
import type { FolderTreeBuilder } from './folder-tree-builder';
import type { FolderNode } from './folder-tree-model';

/** Marked once the store holds a move that the pane showed first. */
export const MOVE_STORED_MARK = 'folder-tree-move-stored';

export interface TreeMoves {
  moveFolder: BookmarkStore['moveFolder'];
  moveBookmark: BookmarkStore['moveBookmark'];
  /** Hands a move still held back to the store at once. */
  settle(): void;
  /** Works out ahead of a drop what a folder move onto the hovered target would show. */
  prepareFolderMove(source: FolderPath, target: FolderPath, position: MovePosition): void;
}

interface Held {
  /** The store's tree the prediction was made from: once it changes, the prediction is stale. */
  base: FolderNode;
  root: FolderNode;
}

/** A folder move worked out for one library, tree and drop. */
interface Prediction {
  inputs: readonly unknown[];
  plan: FolderMovePlan | null;
  root: FolderNode | null;
}

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) => a.every((value, i) => value === b[i]);

/**
 * A dropped folder shows where it lands in the frame right after the drop; the store applies the
 * move in the task after that frame, before anything else may touch it: a second move, a drag,
 * any other change to the store, the page going away or the flush before quitting apply it
 * first. The tree shown meanwhile, and until the tree built from the store's library comes after
 * the next paint, is the one the store's move gives. When the store then refuses (the library
 * changed in between), the open folders are put back and the store's tree shows, with nothing
 * reported.
 */
export function useHeldMoves(
  tree: FolderNode,
  atOnce: () => void,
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

  // The drop of a folder held over a target for a frame finds its move already worked out.
  const prepared = useRef<Prediction | null>(null);
  const predict = useCallback(
    (source: FolderPath, target: FolderPath, position: MovePosition): Prediction => {
      const { store: now, tree: base } = latest.current;
      const inputs = [now.bookmarks, now.folders, base, source, target, position];
      const last = prepared.current;
      if (last !== null && sameInputs(last.inputs, inputs)) return last;
      const plan = planFolderMove({ bookmarks: now.bookmarks, folders: now.folders }, source, target, position, build.unlistedFolders());
      // The builder's own step from its last build, when that is of the library as it stands.
      const root = plan === null ? null : build.afterFolderMove(now.bookmarks, now.folders, source, plan);
      return (prepared.current = { inputs, plan, root });
    },
    [build],
  );

  const prepareFolderMove = useCallback(
    (source: FolderPath, target: FolderPath, position: MovePosition) => {
      // A move still held would change the library first; the drop works that out itself.
      if (waiting.current === null) predict(source, target, position);
    },
    [predict],
  );

  const moveFolder = useCallback(
    (source: FolderPath, target: FolderPath, position: MovePosition): FolderPath | null => {
      settle(true);
      const { store: now, tree: base, expandedByPane: expandedBefore } = latest.current;
      const { plan, root } = predict(source, target, position);
      prepared.current = null;
      if (plan === null) return null;
      const { newPath } = plan;
      if (root === null) {
        atOnce();
        return now.moveFolder(source, target, position);
      }
      setHeld({ base, root });

      const apply = () => {
        const stored = latest.current.store.moveFolder(source, target, position);
        // The move the store took stays shown until the tree built from it comes: see `shownTree`.
        if (stored !== newPath) setHeld(null);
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
        // Only the test build marks it, for the drop benchmarks; the shipped page carries no probe.
        if (import.meta.env.MODE === 'e2e') performance.mark(MOVE_STORED_MARK);
      };
      return newPath;
    },
    [predict, settle, setExpandedByPane, atOnce],
  );

  const moveBookmark = useCallback<BookmarkStore['moveBookmark']>(
    (...args) => {
      settle(true);
      atOnce();
      latest.current.store.moveBookmark(...args);
    },
    [settle, atOnce],
  );

  // Leaving the page hands a held move on; a render may not be forced from here.
  useEffect(() => () => settle(false), [settle]);
  // Once the tree has moved on, the prediction is done with.
  useEffect(() => {
    if (held !== null && held.base !== tree) setHeld(null);
  }, [held, tree]);

  const moves = useMemo<TreeMoves>(
    () => ({ moveFolder, moveBookmark, settle: () => settle(true), prepareFolderMove }),
    [moveFolder, moveBookmark, settle, prepareFolderMove],
  );
  return { shownTree: held !== null && held.base === tree ? held.root : tree, moves };
}
