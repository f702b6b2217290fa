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

export function chunkRows<T>(items: readonly T[], columns: number): T[][] {
  const rows: T[][] = [];
  for (let start = 0; start < items.length; start += columns) rows.push(items.slice(start, start + columns));
  return rows;
}
