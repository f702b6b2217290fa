// Rows are never measured: these fixed sizes are the whole layout.
export const LIST_ROW_HEIGHT = 72;
export const GRID_ROW_HEIGHT = 184;
export const GRID_ROW_BOX_HEIGHT = 172;
export const LIST_OVERSCAN = 10;
export const GRID_OVERSCAN = 3;
/** The scroll container's padding (1.5rem), which the rows start below. */
export const CONTAINER_PADDING = 24;
export const INITIAL_COLUMNS = 4;

const COLUMN_BREAKPOINTS = [640, 1024, 1280];

/** Columns for the container's inner width: 1 below 640 px, 2 below 1024, 3 below 1280, else 4. */
export function columnCountFor(innerWidth: number): number {
  const below = COLUMN_BREAKPOINTS.findIndex((limit) => innerWidth < limit);
  return below === -1 ? COLUMN_BREAKPOINTS.length + 1 : below + 1;
}

// Rows are cut on demand, only for the rows drawn, so a keystroke's work follows the page drawn
// and not the length of the list.
export function rowCount(items: number, columns: number): number {
  return Math.ceil(items / columns);
}

/** Row `row` of the list cut in order into rows of `columns`; the last row may be shorter. */
export function rowOf<T>(items: readonly T[], row: number, columns: number): T[] {
  return items.slice(row * columns, row * columns + columns);
}

/** The first and last row of a run of rows, both drawn. */
export interface RowSpan {
  first: number;
  last: number;
}

/**
 * The rows to draw for the rows in view. The overscan is drawn for a scroll that reaches it next;
 * a scroll that jumps so far that none of the rows drawn would stay (the scroll bar dragged, a long
 * fling) builds every row anew, overscan included, so while it goes on only the rows in view are drawn.
 */
export function rowsToDraw(inView: RowSpan, overscan: number, count: number, drawn: RowSpan | null, scrolling: boolean): RowSpan {
  const first = Math.max(inView.first - overscan, 0);
  const last = Math.min(inView.last + overscan, count - 1);
  const jumped = scrolling && drawn !== null && (first > drawn.last || last < drawn.first);
  return jumped ? inView : { first, last };
}

/**
 * Slots for the rows drawn, by row: a row drawn before keeps its slot, and a new one takes the
 * lowest slot no kept row holds, so a jump to all-new rows reuses every slot and slots stay fewer
 * than the rows drawn at most.
 */
export function slotsFor(rows: readonly number[], before: ReadonlyMap<number, number>): Map<number, number> {
  const slots = new Map<number, number>();
  const held = new Set<number>();
  for (const row of rows) {
    const slot = before.get(row);
    if (slot !== undefined) {
      slots.set(row, slot);
      held.add(slot);
    }
  }
  let free = 0;
  for (const row of rows) {
    if (slots.has(row)) continue;
    while (held.has(free)) free += 1;
    slots.set(row, free);
    held.add(free);
  }
  return slots;
}
