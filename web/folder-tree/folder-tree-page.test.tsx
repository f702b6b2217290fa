import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BookmarkProvider, useBookmarks, useLibraryStatus, type Bookmark, type BookmarkStore } from '../store';
import { FolderTreePage } from './folder-tree-page';

const saveExport = vi.hoisted(() => vi.fn(async () => undefined));
vi.mock('../import-export/download-file', () => ({ saveExport }));

const bm = (id: string): Bookmark => ({ id, title: id, url: `https://example.com/${id}`, folder: 'News', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });

function Probe({ into }: { into: { store?: BookmarkStore; status?: string } }) {
  into.store = useBookmarks();
  into.status = useLibraryStatus();
  return null;
}

afterEach(() => {
  saveExport.mockClear();
  localStorage.clear();
});

describe('FolderTreePage', () => {
  it('writes a change the tree has not yet drawn into the exported file', async () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bm('a'), bm('b')]));
    const seen: { store?: BookmarkStore; status?: string } = {};
    render(
      <BookmarkProvider>
        <FolderTreePage onNavigate={() => undefined} />
        <Probe into={seen} />
      </BookmarkProvider>,
    );
    await waitFor(() => expect(seen.status).not.toBe('loading'));
    await waitFor(() => expect(seen.store?.bookmarks).toHaveLength(2));
    fireEvent.click(screen.getByRole('button', { name: 'Export All' }));
    const choice = await screen.findByRole('menuitem', { name: 'Export as JSON' });
    // The removal and the click in one task: the tree takes the change only after a paint.
    act(() => {
      seen.store!.removeBookmark('a');
    });
    act(() => {
      fireEvent.click(choice);
    });
    expect(saveExport).toHaveBeenCalledTimes(1);
    const [text] = saveExport.mock.calls[0] as unknown as [string];
    expect(text).toContain('https://example.com/b');
    expect(text).not.toContain('https://example.com/a');
  });
});
