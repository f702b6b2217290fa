import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bookmark } from '../store';
import { BookmarkCard, GridItem, MemoizedBookmarkCard, type ViewMode } from './bookmark-card';
import { makeBookmark } from '../../tests/web-support/bookmark-fixture';

// Every drawing of a card draws its badges again, so counting badge draws counts card draws.
const badgeDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock('../controls', async (importOriginal) => {
  const original = await importOriginal<typeof import('../controls')>();
  return {
    ...original,
    Badge: (props: Parameters<typeof original.Badge>[0]) => {
      badgeDraws.count += 1;
      return original.Badge(props);
    },
  };
});

beforeEach(() => {
  badgeDraws.count = 0;
});

function badges(card: HTMLElement): string[] {
  return [...card.querySelectorAll('.text-\\[10px\\]')].map((b) => b.textContent ?? '');
}

describe('BookmarkCard', () => {
  it.each<[ViewMode, number, string[]]>([
    ['grid', 4, ['t1', 't2', 't3', 't4']],
    ['grid', 5, ['t1', 't2', 't3', 't4', '+1']],
    ['grid', 7, ['t1', 't2', 't3', 't4', '+3']],
    ['list', 5, ['t1', 't2', 't3']],
    ['list', 0, []],
  ])('%s form with %i tags shows %j', (viewMode, count, shown) => {
    const tags = Array.from({ length: count }, (_, i) => `t${i + 1}`);
    const { container } = render(<BookmarkCard bookmark={makeBookmark({ tags })} viewMode={viewMode} onRemove={() => {}} />);
    expect(badges(container)).toEqual(shown);
  });

  it.each<ViewMode>(['grid', 'list'])('%s form shows the host, opens the address and deletes at once', (viewMode) => {
    const onRemove = vi.fn();
    render(
      <BookmarkCard
        bookmark={makeBookmark({ id: 'x1', title: 'Docs', url: 'https://www.example.com/a' })}
        viewMode={viewMode}
        onRemove={onRemove}
      />,
    );
    expect(screen.getByText('example.com')).toBeInTheDocument();
    const link = screen.getByRole('link', { name: 'Open Docs' });
    expect(link).toHaveAttribute('href', 'https://www.example.com/a');
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
    fireEvent.click(screen.getByRole('button', { name: viewMode === 'list' ? 'Delete Docs' : 'Remove Docs' }));
    expect(onRemove).toHaveBeenCalledWith('x1');
  });

  it('shows an address that does not parse as its host line, and an empty folder after the icon', () => {
    const { container } = render(
      <BookmarkCard bookmark={makeBookmark({ title: 'T', url: 'not an address', folder: '' })} viewMode="grid" onRemove={() => {}} />,
    );
    expect(screen.getByText('not an address')).toBeInTheDocument();
    const folderLine = container.querySelector('[data-icon="folder-open"]')!.parentElement!;
    expect(folderLine.textContent).toBe('');
  });
});

describe('memoised cards', () => {
  const base = makeBookmark({ title: 'A', url: 'https://a.test/', folder: 'F', tags: ['x', 'y'] });

  function drawsAfter(change: (b: Bookmark) => Bookmark, Component: typeof MemoizedBookmarkCard, newOnRemove = false) {
    const onRemove = () => {};
    const { rerender } = render(<Component bookmark={base} onRemove={onRemove} />);
    badgeDraws.count = 0;
    rerender(<Component bookmark={change(base)} onRemove={newOnRemove ? () => {} : onRemove} />);
    return badgeDraws.count > 0;
  }

  it.each<[string, (b: Bookmark) => Bookmark, boolean]>([
    ['a copy with equal values', (b) => ({ ...b, tags: [...b.tags] }), false],
    ['a change the card does not show', (b) => ({ ...b, isOrganized: true, addedAt: 'x', favicon: 'y' }), false],
    ['a new title', (b) => ({ ...b, title: 'B' }), true],
    ['a new address', (b) => ({ ...b, url: 'https://b.test/' }), true],
    ['a new folder', (b) => ({ ...b, folder: 'G' }), true],
    ['new tags of the same number', (b) => ({ ...b, tags: ['x', 'z'] }), true],
    ['one more tag', (b) => ({ ...b, tags: [...b.tags, 'z'] }), true],
  ])('%s', (_, change, redraws) => {
    expect(drawsAfter(change, MemoizedBookmarkCard)).toBe(redraws);
    expect(drawsAfter(change, GridItem)).toBe(redraws);
  });

  it('does not redraw for a new onRemove alone', () => {
    expect(drawsAfter((b) => b, MemoizedBookmarkCard, true)).toBe(false);
    expect(drawsAfter((b) => b, GridItem, true)).toBe(false);
  });

  it('redraws a card when the layout changes', () => {
    const { rerender, container } = render(<BookmarkCard bookmark={base} viewMode="grid" onRemove={() => {}} />);
    rerender(<BookmarkCard bookmark={base} viewMode="list" onRemove={() => {}} />);
    expect(within(container).getByRole('link', { name: 'Open A' })).toBeInTheDocument();
  });
});
