import { cloneElement, memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactElement } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import type { FolderPath } from '../store';
import type { DropTarget } from './drop-target';
import type { ExpandedSet } from './expanded-by-pane';
import { countBookmarksInNode, paneRowsOf, placeInRun, type FolderNode, type TreeRow } from './folder-tree-model';
import { PANE_OVERSCAN, ROW_HEIGHT } from './folder-tree-texts';
import { SortableBookmarkRow, SortableFolderRow } from './sortable-rows';
import { bookmarkDragId, folderDragId, treeRowKey, type PaneId } from './tree-ids';

export interface FolderTreePaneProps {
  paneId: PaneId;
  tree: FolderNode;
  expandedFolders: ExpandedSet;
  onToggleFolder: (pane: PaneId, path: FolderPath) => void;
  onExpandFolder: (pane: PaneId, path: FolderPath) => void;
  dropTarget: DropTarget | null;
  /** Set for the frame that shows a drop: rows out of sight that were not drawn yet wait for the next one. */
  showingDrop?: boolean;
}

// The pane's inner spacing (1rem): rows begin below it.
const PANE_PADDING = 16;

/** A row as last drawn, whether it is a drop target in the drag kit, and its row number then (none once its box is gone). */
interface DrawnRow {
  element: ReactElement;
  registered: boolean;
  index: number | null;
}

const dragIdOf = (pane: PaneId, row: TreeRow) =>
  row.type === 'folder' ? folderDragId(pane, row.node.path) : bookmarkDragId(pane, row.bookmark.id);

function FolderTreePaneView({ paneId, tree, expandedFolders, onToggleFolder, onExpandFolder, dropTarget, showingDrop = false }: FolderTreePaneProps) {
  const { flattenedItems, folderRuns } = useMemo(() => paneRowsOf(tree, expandedFolders), [tree, expandedFolders]);
  // Held as state: the virtualiser must see its scroll element on the first layout.
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const virtualizer = useVirtualizer({
    count: flattenedItems.length,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_HEIGHT,
    overscan: PANE_OVERSCAN,
    scrollMargin: PANE_PADDING,
  });

  // Bound once per pane, so memoised rows keep their callbacks.
  const onToggle = useCallback((path: FolderPath) => onToggleFolder(paneId, path), [onToggleFolder, paneId]);
  const onExpand = useCallback((path: FolderPath) => onExpandFolder(paneId, path), [onExpandFolder, paneId]);

  let drawn = virtualizer.getVirtualItems();
  // The rows above and below the view are there for scrolling; mounting those a drop brings in
  // would only delay its frame.
  const last = useRef(new Map<string, DrawnRow>());
  const seen = last.current;
  const inView = virtualizer.range;
  const outOfView = (index: number) => inView !== null && (index < inView.startIndex || index > inView.endIndex);
  if (showingDrop) drawn = drawn.filter((item) => !outOfView(item.index) || seen.has(treeRowKey(flattenedItems[item.index])));

  const rows = new Map<string, DrawnRow>();
  for (const item of drawn) {
    const row = flattenedItems[item.index];
    const key = treeRowKey(row);
    // Nor are rows drawn again that stay out of sight: they take their new place a frame later.
    const before = showingDrop ? seen.get(key) : undefined;
    if (before !== undefined && before.index !== null && outOfView(before.index) && outOfView(item.index)) {
      rows.set(key, before);
      continue;
    }
    const start = item.start - PANE_PADDING;
    const here = dropTarget !== null && dropTarget.key === dragIdOf(paneId, row) ? dropTarget.position : null;
    const line = here === 'before' || here === 'after' ? here : null;
    // In a drop's frame the kit keeps the drop targets it had: see the rows' `droppable` and `gone`.
    const registered = !showingDrop || before?.registered === true;
    const shared = { paneId, level: row.level, start, dropIndicator: line, droppable: registered };
    let element: ReactElement;
    if (row.type === 'folder') {
      element = (
        <SortableFolderRow
          key={key}
          {...shared}
          node={row.node}
          index={item.index}
          isExpanded={expandedFolders.has(row.node.path)}
          onToggle={onToggle}
          onExpand={onExpand}
          // Counted per node and kept while the node lives: only the rows drawn ask.
          bookmarkCount={countBookmarksInNode(row.node)}
          isDropTarget={here === 'into'}
        />
      );
    } else {
      element = (
        <SortableBookmarkRow key={key} {...shared} bookmark={row.bookmark} index={placeInRun(folderRuns, row.bookmark)} />
      );
    }
    rows.set(key, { element, registered, index: item.index });
  }
  if (showingDrop) {
    for (const [key, before] of seen) {
      if (before.registered && !rows.has(key)) rows.set(key, { element: cloneElement(before.element as ReactElement<{ gone?: boolean }>, { gone: true }), registered: true, index: null });
    }
  }
  useLayoutEffect(() => {
    last.current = rows;
  });

  return (
    <div ref={setScroller} data-pane={paneId} className="h-full min-w-0 flex-1 overflow-y-auto p-4">
      <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {Array.from(rows.values(), (row) => row.element)}
      </div>
    </div>
  );
}

export const FolderTreePane = memo(FolderTreePaneView);
