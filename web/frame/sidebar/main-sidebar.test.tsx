import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../controls/tooltip';
import { stubMatchMedia } from '../../../tests/web-support/match-media-stub';
import { MainSidebar } from './main-sidebar';
import { SidebarProvider } from './sidebar-provider';

const store = vi.hoisted(() => ({
  bookmarks: [] as { folder: string; tags: string[] }[],
  isOrganizing: false,
  organizingProgress: 0,
  clearBookmarks: () => {},
}));

vi.mock('../../store', () => ({ useBookmarks: () => store }));

const tree = () => (
  <TooltipProvider>
    <SidebarProvider>
      <MainSidebar onNavigate={() => {}} />
    </SidebarProvider>
  </TooltipProvider>
);

const renderSidebar = () => render(tree());

describe('organizing notice', () => {
  beforeAll(() => stubMatchMedia());
  beforeEach(() => Object.assign(store, { isOrganizing: false, organizingProgress: 0 }));

  it('shows the run and its percentage only while organizing', () => {
    const { rerender } = renderSidebar();
    expect(screen.queryByText('AI Organizing...')).toBeNull();

    store.isOrganizing = true;
    rerender(tree());
    expect(screen.getByText('AI Organizing...')).toBeInTheDocument();
    expect(screen.getByText('0%')).toBeInTheDocument();
  });

  it('shows the version label and the entries in their order', () => {
    renderSidebar();
    expect(screen.getByText('v0.1.8')).toBeInTheDocument();
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Bookmarks',
      'Folders',
      'Import',
      'Settings',
      'Clear Bookmarks',
    ]);
  });
});

describe('clearing the library', () => {
  beforeAll(() => stubMatchMedia());
  beforeEach(() => Object.assign(store, { bookmarks: [{ folder: '', tags: [] }], clearBookmarks: vi.fn() }));

  it('asks first, and gives the focus back to the same button when the question is closed', async () => {
    renderSidebar();
    const clear = screen.getByRole('button', { name: 'Clear Bookmarks' });
    expect(screen.queryByRole('alertdialog')).toBeNull();

    act(() => {
      clear.focus();
      clear.click();
    });
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent('This will permanently delete all 1 bookmarks. This action cannot be undone.');
    expect(clear).toHaveAttribute('aria-expanded', 'true');

    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(screen.getByRole('button', { name: 'Clear Bookmarks' })).toBe(clear);
    await waitFor(() => expect(clear).toHaveFocus());
    expect(store.clearBookmarks).not.toHaveBeenCalled();

    act(() => clear.click());
    fireEvent.click(await screen.findByRole('button', { name: 'Clear All' }));
    expect(store.clearBookmarks).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
  });
});
