import { describe, expect, it, vi } from 'vitest';
import { applyDrop } from './drop-actions';
import { computeDropTarget, type DragOperation, type RowData } from './drop-target';
import { bookmark } from '../../tests/web-support/tree-fixture';

const inTree = bookmark('k', 'Keep');
const elsewhere = bookmark('gone', 'Gone');
const moved = bookmark('m', 'Src');
const shown = new Map([inTree, moved].map((b) => [b.id, b]));

const folderRow = (path: string, pane = 'a') => ({ id: `${pane}:folder:${path}`, data: { type: 'folder', path, index: 0 } satisfies RowData });
const bookmarkRow = (b = inTree, pane = 'a') => ({ id: `${pane}:${b.id}`, data: { type: 'bookmark', bookmark: b, index: 0 } satisfies RowData });

// Rows 36 px tall, their top at 100.
const over = (row: { id: string; data: unknown }, rect: { top: number; height: number } | null = { top: 100, height: 36 }) => ({ ...row, rect });
const at = (fraction: number) => 100 + 36 * fraction;

function drop(source: DragOperation['source'], target: DragOperation['target'], pointerY: number | null = at(0.5)) {
  return computeDropTarget({ source, target, pointerY }, shown);
}

describe('computeDropTarget', () => {
  it.each([
    [0, 'before'],
    [0.149, 'before'],
    [0.15, 'into'],
    [0.5, 'into'],
    [0.85, 'into'],
    [0.851, 'after'],
    [1, 'after'],
  ])('a folder at %f of another folder’s row lands %s', (fraction, position) => {
    expect(drop(folderRow('A'), over(folderRow('B')), at(fraction))).toEqual({ key: 'a:folder:B', position });
  });

  it.each([
    [0.25, 'before'],
    [0.5, 'before'],
    [0.51, 'after'],
  ])('a bookmark at %f of another bookmark’s row lands %s', (fraction, position) => {
    expect(drop(bookmarkRow(moved), over(bookmarkRow()), at(fraction))).toEqual({ key: 'a:k', position });
  });

  it.each<[string, DragOperation['source'], DragOperation['target'], number | null, unknown]>([
    ['no source', null, over(folderRow('B')), at(0.5), null],
    ['no hovered target', folderRow('A'), null, at(0.5), null],
    ['a source that is no row', { id: 'x', data: { something: 1 } }, over(folderRow('B')), at(0.5), null],
    ['a folder onto itself', folderRow('A'), over(folderRow('A', 'b')), at(0.5), null],
    ['a folder into its subtree', folderRow('A'), over(folderRow('A/B/C')), at(0.05), null],
    ['a folder onto a look-alike sibling', folderRow('A'), over(folderRow('AB')), at(0.5), { key: 'a:folder:AB', position: 'into' }],
    ['a folder onto a bookmark', folderRow('A'), over(bookmarkRow()), at(0.5), null],
    ['a folder onto a row with no box', folderRow('A'), over(folderRow('B'), null), at(0.05), { key: 'a:folder:B', position: 'into' }],
    ['a folder with no pointer position', folderRow('A'), over(folderRow('B')), null, { key: 'a:folder:B', position: 'into' }],
    ['a bookmark onto a folder, anywhere', bookmarkRow(moved), over(folderRow('B', 'b')), at(0.01), { key: 'b:folder:B', position: 'into' }],
    ['a bookmark onto its own row', bookmarkRow(moved), over(bookmarkRow(moved)), at(0.9), null],
    ['a bookmark onto its own row in the other pane', bookmarkRow(moved), over(bookmarkRow(moved, 'b')), at(0.9), { key: 'b:m', position: 'after' }],
    ['a bookmark onto one the tree does not show', bookmarkRow(moved), over(bookmarkRow(elsewhere)), at(0.9), null],
    ['a bookmark onto a row with no box', bookmarkRow(moved), over(bookmarkRow(), null), at(0.9), { key: 'a:k', position: 'before' }],
  ])('%s', (_, source, target, pointerY, expected) => {
    expect(drop(source, target, pointerY)).toEqual(expected);
  });
});

describe('applyDrop', () => {
  function handlers(newPath: string | null = null) {
    return { moveFolder: vi.fn(() => newPath), moveBookmark: vi.fn(), onFoldersMoved: vi.fn(), onExpandFolder: vi.fn() };
  }

  it('moves a folder, renames the open paths, then opens every level in the pane of the drop', () => {
    const h = handlers('X/Y/A');
    applyDrop(folderRow('A'), { key: 'b:folder:X/Y', position: 'into' }, shown, h);
    expect(h.moveFolder).toHaveBeenCalledWith('A', 'X/Y', 'into');
    expect(h.onFoldersMoved).toHaveBeenCalledWith('A', 'X/Y/A');
    expect(h.onExpandFolder.mock.calls).toEqual([
      ['b', 'X'],
      ['b', 'X/Y'],
      ['b', 'X/Y/A'],
    ]);
  });

  it('does nothing more when the store refuses the move', () => {
    const h = handlers(null);
    applyDrop(folderRow('A'), { key: 'a:folder:B', position: 'before' }, shown, h);
    expect(h.moveFolder).toHaveBeenCalledOnce();
    expect(h.onFoldersMoved).not.toHaveBeenCalled();
    expect(h.onExpandFolder).not.toHaveBeenCalled();
  });

  it.each([
    ['no drop target', folderRow('A'), null],
    ['a folder onto a bookmark key', folderRow('A'), { key: 'a:k', position: 'into' as const }],
    ['an empty target path', folderRow('A'), { key: 'a:folder:', position: 'into' as const }],
    ['a bookmark onto one no longer shown', bookmarkRow(moved), { key: 'a:gone', position: 'after' as const }],
  ])('ends silently on %s', (_, source, target) => {
    const h = handlers('anything');
    applyDrop(source, target, shown, h);
    expect(h.moveFolder).not.toHaveBeenCalled();
    expect(h.moveBookmark).not.toHaveBeenCalled();
  });

  it.each([
    ['onto a folder: after its last bookmark', { key: 'b:folder:Dest', position: 'into' as const }, ['m', 'Dest', null, 'after']],
    ['before another bookmark, in its folder', { key: 'a:k', position: 'before' as const }, ['m', 'Keep', 'k', 'before']],
    ['after another bookmark, in its folder', { key: 'a:k', position: 'after' as const }, ['m', 'Keep', 'k', 'after']],
  ])('moves a bookmark %s', (_, target, call) => {
    const h = handlers();
    applyDrop(bookmarkRow(moved, 'b'), target, shown, h);
    expect(h.moveBookmark).toHaveBeenCalledWith(...call);
  });
});
