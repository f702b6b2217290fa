import { describe, expect, it } from 'vitest';
import {
  emptyExpandedSet,
  expandEverywhere,
  expandInPane,
  expandedFor,
  onExpandFolder,
  onFoldersMoved,
  onToggleFolder,
  withSecondPane,
  type ExpandedByPane,
} from './expanded-by-pane';

const record = (panes: Record<string, string[]>): ExpandedByPane =>
  Object.fromEntries(Object.entries(panes).map(([pane, paths]) => [pane, new Set(paths)]));
const plain = (r: ExpandedByPane) => Object.fromEntries(Object.entries(r).map(([pane, set]) => [pane, [...(set ?? [])].sort()]));

describe('expansion updates', () => {
  it.each<[string, (r: ExpandedByPane) => ExpandedByPane, Record<string, string[]>, Record<string, string[]>]>([
    ['toggle adds a closed path', (r) => onToggleFolder(r, 'a', 'X'), { a: [] }, { a: ['X'] }],
    ['toggle removes an open path', (r) => onToggleFolder(r, 'a', 'X'), { a: ['X', 'Y'] }, { a: ['Y'] }],
    ['toggle in a pane without an entry creates it', (r) => onToggleFolder(r, 'b', 'X'), { a: ['Q'] }, { a: ['Q'], b: ['X'] }],
    [
      'a move renames the path and its subtree in every pane, not look-alikes',
      (r) => onFoldersMoved(r, 'A', 'X/A'),
      { a: ['A', 'A/B', 'AB'], b: ['A/B', 'Other'] },
      { a: ['AB', 'X/A', 'X/A/B'], b: ['Other', 'X/A/B'] },
    ],
    [
      'expanding everywhere opens every prefix in each pane with an entry only',
      (r) => expandEverywhere(r, 'Work/Projects'),
      { a: ['Z'] },
      { a: ['Work', 'Work/Projects', 'Z'] },
    ],
    [
      'expanding in one pane leaves the other',
      (r) => expandInPane(r, 'b', 'Work / Projects/2024'),
      { a: [], b: [] },
      { a: [], b: ['Work', 'Work/Projects', 'Work/Projects/2024'] },
    ],
  ])('%s', (_, update, before, after) => {
    const start = record(before);
    const snapshot = plain(start);
    expect(plain(update(start))).toEqual(after);
    expect(plain(start)).toEqual(snapshot);
  });

  it('returns the same record when expanding an open path, a new one otherwise', () => {
    const start = record({ a: ['X'] });
    expect(onExpandFolder(start, 'a', 'X')).toBe(start);
    expect(expandInPane(start, 'a', 'X')).toBe(start);
    const next = onExpandFolder(start, 'a', 'Y');
    expect(next).not.toBe(start);
    expect(next.a).not.toBe(start.a);
  });

  it('returns the same record, and a pane the same set, when a move renames nothing open there', () => {
    const start = record({ a: ['A/B', 'C'], b: ['C'] });
    expect(onFoldersMoved(start, 'Z', 'X/Z')).toBe(start);
    const next = onFoldersMoved(start, 'A', 'X/A');
    expect(next.b).toBe(start.b);
    expect(plain(next)).toEqual({ a: ['C', 'X/A/B'], b: ['C'] });
  });

  it('reads a pane without an entry as the one shared empty set', () => {
    expect(expandedFor({ a: new Set() }, 'b')).toBe(emptyExpandedSet);
  });

  it('copies pane "a" into pane "b" only while "b" has no entry', () => {
    const first = withSecondPane(record({ a: ['X'] }));
    expect(plain(first)).toEqual({ a: ['X'], b: ['X'] });
    expect(first.b).not.toBe(first.a);
    const later = { ...first, a: new Set(['Y']) };
    expect(withSecondPane(later)).toBe(later);
  });
});
