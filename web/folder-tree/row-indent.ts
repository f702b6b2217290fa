import type { CSSProperties } from 'react';

/** The most of a row's width its indentation may take: a row however deep keeps room for its name. */
const MAX_INDENT = '50%';

/** A row's indentation, `step` pixels a level up to `MAX_INDENT`. */
export function rowIndent(level: number, step: number): CSSProperties {
  const indent = `min(${level * step}px, ${MAX_INDENT})`;
  return { marginLeft: indent, width: `calc(100% - ${indent})` };
}
