import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bookmark, FolderPath } from '../store';
import { useLibraryAfterPaint } from './library-after-paint';

const bm = (id: string): Bookmark => ({ id, title: id, url: `https://example.com/${id}`, folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });
const FOLDERS: FolderPath[] = [];

function setUp() {
  const first = [bm('a')];
  const view = renderHook(({ bookmarks }) => useLibraryAfterPaint(bookmarks, FOLDERS), { initialProps: { bookmarks: first } });
  return { first, view };
}

// Runs the frame callbacks and the task each queues after the paint.
const paint = () => act(() => vi.advanceTimersByTime(50));

describe('useLibraryAfterPaint', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('hands a change on after the next paint, as the library stands then', () => {
    const { first, view } = setUp();
    expect(view.result.current).toMatchObject({ library: { bookmarks: first }, current: true });
    const second = [bm('a'), bm('b')];
    const third = [bm('c')];
    view.rerender({ bookmarks: second });
    expect(view.result.current).toMatchObject({ library: { bookmarks: first }, current: false });
    view.rerender({ bookmarks: third });
    paint();
    expect(view.result.current).toMatchObject({ library: { bookmarks: third }, current: true });
  });

  it('is not put off for ever by changes that keep coming', () => {
    const { view } = setUp();
    const versions = Array.from({ length: 5 }, (_, i) => [bm(`v${i}`)]);
    const seen: (readonly Bookmark[])[] = [];
    for (const bookmarks of versions) {
      view.rerender({ bookmarks });
      // Each change comes just before the frame: the tree still follows within a frame.
      paint();
      seen.push(view.result.current.library.bookmarks);
    }
    expect(seen).toEqual(versions);
  });

  it('takes the next change in its own render when asked, and only that one', () => {
    const { view } = setUp();
    const second = [bm('b')];
    act(() => view.result.current.atOnce());
    view.rerender({ bookmarks: second });
    expect(view.result.current).toMatchObject({ library: { bookmarks: second }, current: true });
    const third = [bm('c')];
    view.rerender({ bookmarks: third });
    expect(view.result.current.library.bookmarks).toBe(second);
    paint();
    expect(view.result.current.library.bookmarks).toBe(third);
  });

  it('lets an asked-for change that never came go with the next paint', () => {
    const { first, view } = setUp();
    act(() => view.result.current.atOnce());
    paint();
    const second = [bm('b')];
    view.rerender({ bookmarks: second });
    expect(view.result.current.library.bookmarks).toBe(first);
  });
});
