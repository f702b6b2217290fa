import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type ComponentProps } from 'react';
import { useVirtualizer, type Range, type VirtualItem, type Virtualizer } from '@tanstack/react-virtual';
import { Search } from 'lucide-react';
import type { Bookmark } from '../store';
import { joinClassNames } from '../controls';
import { GridItem, MemoizedBookmarkCard, type ViewMode } from './bookmark-card';
import {
  CONTAINER_PADDING,
  GRID_OVERSCAN,
  GRID_ROW_BOX_HEIGHT,
  GRID_ROW_HEIGHT,
  INITIAL_COLUMNS,
  LIST_OVERSCAN,
  LIST_ROW_HEIGHT,
  columnCountFor,
  rowCount,
  rowOf,
  rowsToDraw,
  slotsFor,
  type RowSpan,
} from './grid-layout';
import { pageTexts } from './page-texts';

export interface BookmarkGridProps {
  bookmarks: readonly Bookmark[];
  viewMode: ViewMode;
  onRemove: (id: string) => void;
}

interface LayoutProps {
  scroller: HTMLDivElement;
  onRemove: (id: string) => void;
}

// The virtualiser measures every row afresh whenever its count changes, which a large library
// would pay on each delete. A long list gives it the count rounded up to a step, so that an edit
// seldom changes it, and the rows past the real end are left out.
const STEPPED_FROM = 4096;
const COUNT_STEP = 1024;

// The range is asked for again when the scrolling state changes, so a scroll that comes to rest
// gets its overscan back.
function useDrawnRange(scrolling: boolean) {
  const drawn = useRef<RowSpan | null>(null);
  return useMemo(
    () => (range: Range) => {
      const span = rowsToDraw({ first: range.startIndex, last: range.endIndex }, range.overscan, range.count, drawn.current, scrolling);
      drawn.current = span.last >= span.first ? span : null;
      return Array.from({ length: span.last - span.first + 1 }, (_, i) => span.first + i);
    },
    [scrolling],
  );
}

function useRows(scroller: HTMLDivElement, count: number, rowHeight: number, overscan: number) {
  // The virtualiser has set its scrolling state before it asks for this render.
  const instance = useRef<Virtualizer<HTMLDivElement, Element> | null>(null);
  const rangeExtractor = useDrawnRange(instance.current?.isScrolling ?? false);
  const virtualizer = useVirtualizer({
    rangeExtractor,
    count: count >= STEPPED_FROM ? Math.ceil(count / COUNT_STEP) * COUNT_STEP : count,
    getScrollElement: () => scroller,
    estimateSize: () => rowHeight,
    overscan,
    // The rows begin below the container's top padding.
    scrollMargin: CONTAINER_PADDING,
  });
  instance.current = virtualizer;
  const rows = virtualizer.getVirtualItems();
  return {
    rows: rows.length > 0 && rows[rows.length - 1].index >= count ? rows.filter((row) => row.index < count) : rows,
    // Rows are never measured, so every one is as tall as its estimate, with or without a step.
    height: count * rowHeight,
  };
}

/**
 * Rows are keyed by a slot, not by their index: a row that scrolls in takes over the elements of
 * one that scrolled out and rewrites their content, where a new key would build every card of a
 * long scroll step afresh.
 */
function useRowSlots(rows: readonly VirtualItem[]): ReadonlyMap<number, number> {
  const slots = useRef<ReadonlyMap<number, number>>(new Map());
  slots.current = slotsFor(rows.map((row) => row.index), slots.current);
  return slots.current;
}

type DrawnRowProps = ComponentProps<'div'> & { index: number };

function DrawnRow({ index, ...props }: DrawnRowProps) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    // Focus would stay on the slot and so move to another bookmark: it leaves with the row it was
    // in, as it does when that row's elements are taken away.
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && ref.current?.contains(focused)) focused.blur();
  }, [index]);
  return <div ref={ref} data-row-index={index} {...props} />;
}

function ListLayout({ bookmarks, scroller, onRemove }: LayoutProps & { bookmarks: readonly Bookmark[] }) {
  const { rows, height } = useRows(scroller, bookmarks.length, LIST_ROW_HEIGHT, LIST_OVERSCAN);
  const slots = useRowSlots(rows);
  return (
    <div data-virtual-list="list" className="relative w-full" style={{ height }}>
      {rows.map((row) => (
        <DrawnRow
          key={slots.get(row.index)}
          index={row.index}
          className="absolute top-0 left-0 w-full"
          // Each row lays out and paints on its own, so a new row costs only itself.
          style={{ transform: `translateY(${row.start - CONTAINER_PADDING}px)`, contain: 'content' }}
        >
          <MemoizedBookmarkCard bookmark={bookmarks[row.index]} onRemove={onRemove} />
        </DrawnRow>
      ))}
    </div>
  );
}

function GridLayout({ bookmarks, columns, scroller, onRemove }: LayoutProps & { bookmarks: readonly Bookmark[]; columns: number }) {
  const { rows, height } = useRows(scroller, rowCount(bookmarks.length, columns), GRID_ROW_HEIGHT, GRID_OVERSCAN);
  const slots = useRowSlots(rows);
  const template = `repeat(${columns}, minmax(0, 1fr))`;
  return (
    <div data-virtual-list="grid" className="relative w-full" style={{ height }}>
      {rows.map((row) => (
        <DrawnRow
          key={slots.get(row.index)}
          index={row.index}
          className="absolute top-0 left-0 grid w-full gap-3"
          style={{
            height: GRID_ROW_BOX_HEIGHT,
            gridTemplateColumns: template,
            // One track of the row's full height: a taller card is cut inside, never past the row.
            gridTemplateRows: 'minmax(0, 1fr)',
            transform: `translateY(${row.start - CONTAINER_PADDING}px)`,
            contain: 'strict',
          }}
        >
          {/* Cells keyed by column, rows by slot: when the cards of a row change (a search, a delete
              before them) each cell rewrites its content in place instead of one card leaving
              every drawn row and another being built in it. */}
          {rowOf(bookmarks, row.index, columns).map((bookmark, column) => (
            <GridItem key={column} bookmark={bookmark} onRemove={onRemove} />
          ))}
        </DrawnRow>
      ))}
    </div>
  );
}

function BookmarkGridView({ bookmarks, viewMode, onRemove }: BookmarkGridProps) {
  // Held as state: a child's layout effect runs before a parent's ref is attached, so the
  // virtualiser would first see no scroll element and draw nothing until the next change.
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [columns, setColumns] = useState(INITIAL_COLUMNS);

  // Cards are memoised past a new onRemove, so they call whatever the latest one is.
  const removeRef = useRef(onRemove);
  useLayoutEffect(() => {
    removeRef.current = onRemove;
  });
  const remove = useCallback((id: string) => removeRef.current(id), []);

  // While nothing matches, the cards last drawn stay in place, hidden (so neither seen, reached
  // nor read out), in a container that keeps its size: a search that finds nothing and the next
  // that finds them again then cost a repaint, not a new layout and build of every drawn row.
  const empty = bookmarks.length === 0;
  const drawnRef = useRef(bookmarks);
  if (!empty) drawnRef.current = bookmarks;
  const drawn = drawnRef.current;

  useLayoutEffect(() => {
    if (scroller === null) return;
    // clientWidth is the inner width: content and padding, no scroll bar.
    const measure = () => setColumns(columnCountFor(scroller.clientWidth));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    return () => observer.disconnect();
  }, [scroller]);

  return (
    <div className="relative h-full">
      {empty && (
        <div className="absolute inset-x-0 top-0 flex flex-col items-center justify-center gap-3 py-16 text-muted-foreground">
          <Search className="size-8" />
          <p className="text-sm">{pageTexts.noMatch}</p>
        </div>
      )}
      <div
        ref={setScroller}
        data-bookmark-scroll=""
        className={joinClassNames('h-full overflow-y-auto p-6', empty && 'invisible')}
      >
        {scroller !== null &&
          (viewMode === 'list' ? (
            <ListLayout bookmarks={drawn} scroller={scroller} onRemove={remove} />
          ) : (
            <GridLayout bookmarks={drawn} columns={columns} scroller={scroller} onRemove={remove} />
          ))}
      </div>
    </div>
  );
}

/** The page draws again on every store change; the grid only when its own inputs change. */
export const BookmarkGrid = memo(BookmarkGridView);
