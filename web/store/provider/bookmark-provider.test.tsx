import { act, render, renderHook, waitFor } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { BookmarkProvider, useBookmarks, useLibraryStatus, type Bookmark } from '../index';
import { OVERFLOW_MARKER } from '../persistence/list-storage';

const toastWarning = vi.hoisted(() => vi.fn());
const toastError = vi.hoisted(() => vi.fn());
vi.mock('../../frame/toast', () => ({ toast: { warning: toastWarning, error: toastError } }));

function bookmark(id: string, folder = '', url = `https://example.com/${id}`): Bookmark {
  return { id, title: id, url, folder, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' };
}

const wrapper = ({ children }: { children: ReactNode }) => (
  <StrictMode>
    <BookmarkProvider>{children}</BookmarkProvider>
  </StrictMode>
);

/** Records every write to local storage, in order. */
function spyWrites() {
  const writes: [string, string][] = [];
  const original = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
    writes.push([key, value]);
    original.call(this, key, value);
  });
  return writes;
}

/** Makes every write the store has waiting, as the host does before it closes the window. */
const flush = () => act(() => window.__QUILLON_FLUSH__!());

async function mountStore() {
  const hook = renderHook(() => ({ ...useBookmarks(), status: useLibraryStatus() }), { wrapper });
  await waitFor(() => expect(hook.result.current.status).not.toBe('loading'));
  await flush();
  return hook;
}

beforeEach(() => {
  vi.restoreAllMocks();
  toastWarning.mockClear();
  toastError.mockClear();
  delete window.__QUILLON__;
});

/** A native side whose answers the test gives by hand. */
function holdNative() {
  const calls: { command: string; args: Record<string, unknown>; answer: (value: unknown) => void }[] = [];
  window.__QUILLON__ = {
    invoke: (command, args) => new Promise((answer) => calls.push({ command, args, answer })),
  };
  return calls;
}

describe('BookmarkProvider', () => {
  it('fails outside its provider with the documented message', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useBookmarks())).toThrow('useBookmarks must be used within a BookmarkProvider');
  });

  it('shows the empty state first and writes nothing before loading', () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a', 'X')]));
    const writes = spyWrites();
    const seen: number[] = [];
    function Probe() {
      seen.push(useBookmarks().bookmarks.length);
      return null;
    }
    render(<Probe />, { wrapper });
    expect(seen[0]).toBe(0);
    expect(writes).toEqual([]);
  });

  it('starts empty on an empty storage and writes both lists as "[]"', async () => {
    const { result } = await mountStore();
    expect(localStorage.getItem('quillon-bookmarks')).toBe('[]');
    expect(localStorage.getItem('quillon-folders')).toBe('[]');
    expect(result.current.aiProvider).toBe('deepseek');
    expect(result.current.aiModel).toBe('');
    expect(result.current.apiKey).toBe('');
  });

  it('writes a stored list whose id repeats back once at start, each record under its own id', async () => {
    const again = { ...bookmark('a', 'X'), url: 'https://other.example/' };
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a', 'X'), again]));
    const writes = spyWrites();
    const { result } = await mountStore();
    const [first, second] = result.current.bookmarks;
    expect(first).toEqual(bookmark('a', 'X'));
    expect(second).toEqual({ ...again, id: expect.not.stringMatching(/^a$/) });
    expect(writes.filter(([key]) => key === 'quillon-bookmarks')).toEqual([['quillon-bookmarks', JSON.stringify([first, second])]]);
  });

  it('writes the repaired lists once at start and once per list per applied change', async () => {
    const stored = JSON.stringify([bookmark('a', 'X'), { id: 7 }]);
    localStorage.setItem('quillon-bookmarks', stored);
    const writes = spyWrites();
    const { result } = await mountStore();
    expect(writes).toEqual([
      // The record the reading rules leave out is kept, with the rest, before the list is written back.
      ['quillon-bookmarks.unreadable', stored],
      ['quillon-bookmarks', JSON.stringify([bookmark('a', 'X')])],
      ['quillon-folders', '["X"]'],
    ]);
    writes.length = 0;
    act(() => {
      result.current.replaceBookmarks([bookmark('b', 'Y')]);
      result.current.addFolder('Z');
    });
    // The replacement takes the old list's place in one write: storage never holds an empty library.
    expect(writes).toEqual([]);
    await flush();
    expect(writes).toEqual([
      ['quillon-bookmarks', JSON.stringify([bookmark('b', 'Y')])],
      ['quillon-folders', '["Y","Z"]'],
    ]);
    writes.length = 0;
    act(() => result.current.addFolder('Z'));
    await flush();
    expect(writes).toEqual([]);
  });

  it('clears both lists to "[]" and leaves the AI settings alone', async () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a', 'X')]));
    localStorage.setItem('quillon-ai-provider', 'gemini');
    localStorage.setItem('quillon-ai-model', 'flash');
    const { result } = await mountStore();
    act(() => result.current.clearBookmarks());
    expect([localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')]).toEqual(['[]', '[]']);
    await flush();
    expect([localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')]).toEqual(['[]', '[]']);
    expect([result.current.aiProvider, result.current.aiModel]).toEqual(['gemini', 'flash']);
    expect(localStorage.getItem('quillon-ai-provider')).toBe('gemini');
  });

  it('keeps operation identities across changes', async () => {
    const { result } = await mountStore();
    const before = result.current;
    act(() => result.current.setOrganizingProgress(40));
    expect(result.current.organizingProgress).toBe(40);
    for (const name of ['addBookmarks', 'moveFolder', 'clearBookmarks', 'setApiKey', 'setOrganizingTotal'] as const) {
      expect(result.current[name]).toBe(before[name]);
    }
  });

  it('moveFolder answers at once from the state the changes called before it leave, and keeps them', async () => {
    localStorage.setItem('quillon-folders', '["A","B"]');
    const { result } = await mountStore();
    let moved: (string | null)[] = [];
    act(() => {
      result.current.addFolder('C');
      // The name the move would take is taken by a change not yet rendered.
      result.current.addFolder('B/A');
      moved = [result.current.moveFolder('A', 'B', 'into'), result.current.moveFolder('C', 'B/A', 'into')];
      result.current.addFolder('D');
    });
    expect(moved).toEqual(['B/A (2)', 'B/A/C']);
    expect(result.current.folders).toEqual(['B', 'B/A (2)', 'B/A', 'B/A/C', 'D']);
    await flush();
    expect(localStorage.getItem('quillon-folders')).toBe('["B","B/A (2)","B/A","B/A/C","D"]');
  });

  it('stores provider and model at once, before loading too', () => {
    const { result } = renderHook(() => useBookmarks(), { wrapper });
    act(() => {
      result.current.setAiProvider('groq');
      result.current.setAiModel('');
    });
    expect(localStorage.getItem('quillon-ai-provider')).toBe('groq');
    expect(localStorage.getItem('quillon-ai-model')).toBe('');
  });

  it('logs an unreadable storage and never writes during the run', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const writes = spyWrites();
    const { result } = renderHook(() => useBookmarks(), { wrapper });
    await waitFor(() => expect(error).toHaveBeenCalledWith('Error loading from localStorage:', expect.any(Error)));
    await waitFor(() => expect(toastError).toHaveBeenCalled());
    act(() => {
      result.current.addBookmarks([bookmark('a')]);
      result.current.clearBookmarks();
      result.current.addBookmarks([bookmark('b')]);
    });
    expect(result.current.bookmarks).toHaveLength(1);
    await flush();
    expect(writes).toEqual([]);
    expect(toastError).toHaveBeenCalledTimes(1);
    expect(toastError).toHaveBeenCalledWith('Your stored library could not be read. Changes you make now will not be saved.', expect.anything());
  });

  it('keeps the stored library of a run that could not read it, even when cleared', async () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a')]));
    localStorage.setItem('quillon-folders', OVERFLOW_MARKER);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    // This environment has no IndexedDB, so the marked folder list cannot be read.
    const { result } = await mountStore();
    expect(result.current.status).toBe('unsaved');
    act(() => result.current.clearBookmarks());
    await flush();
    expect(localStorage.getItem('quillon-bookmarks')).toBe(JSON.stringify([bookmark('a')]));
    expect(localStorage.getItem('quillon-folders')).toBe(OVERFLOW_MARKER);
  });

  it('reads storage only after the first paint, showing the loading state until then', async () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a')]));
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    const { result } = renderHook(() => ({ ...useBookmarks(), status: useLibraryStatus() }), { wrapper });
    expect(result.current.status).toBe('loading');
    expect(getItem).not.toHaveBeenCalledWith('quillon-bookmarks');
    await waitFor(() => expect(result.current.status).toBe('stored'));
    expect(result.current.bookmarks.map((b) => b.id)).toEqual(['a']);
  });

  it('writes a change after the frame that shows it, without being asked to', async () => {
    localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a'), bookmark('b')]));
    const { result } = await mountStore();
    act(() => result.current.removeBookmark('a'));
    expect(localStorage.getItem('quillon-bookmarks')).toBe(JSON.stringify([bookmark('a'), bookmark('b')]));
    await waitFor(() => expect(localStorage.getItem('quillon-bookmarks')).toBe(JSON.stringify([bookmark('b')])));
  });

  describe('changes counted when called, however late they are drawn', () => {
    const tasks = async (n: number) => {
      for (let i = 0; i < n; i++) await new Promise((next) => setTimeout(next, 0));
    };

    it('answers whenSaved only once a change drawn many tasks later is written', async () => {
      localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a'), bookmark('b')]));
      const { result } = await mountStore();
      let kept: boolean | undefined;
      let saving: Promise<unknown> | undefined;
      // The act scope holds the render back until it ends.
      await act(async () => {
        result.current.removeBookmark('a');
        saving = result.current.whenSaved().then((answer) => (kept = answer));
        await tasks(30);
        expect(kept).toBeUndefined();
      });
      await saving;
      expect(kept).toBe(true);
      expect(localStorage.getItem('quillon-bookmarks')).toBe(JSON.stringify([bookmark('b')]));
    });

    it('writes at a flush the changes called and not yet drawn', async () => {
      localStorage.setItem('quillon-bookmarks', JSON.stringify([bookmark('a'), bookmark('b')]));
      const { result } = await mountStore();
      let written: (string | null)[] = [];
      await act(async () => {
        result.current.removeBookmark('a');
        result.current.addFolder('Later');
        const flushing = window.__QUILLON_FLUSH__!();
        written = [localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')];
        await flushing;
      });
      expect(written).toEqual([JSON.stringify([bookmark('b')]), '["Later"]']);
      await flush();
      expect([localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')]).toEqual(written);
    });
  });

  it.each([
    ['bookmarks', 'quillon-bookmarks', '[{"id":"a",', 'Your stored library could not be read, so it starts empty. A copy of the unreadable data was kept.'],
    ['folders', 'quillon-folders', '["A"', 'Your stored folder list could not be read and was rebuilt from your bookmarks. A copy of the unreadable data was kept.'],
  ])('keeps unreadable %s aside, says so once, then writes the list back', async (_name, key, text, notice) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(key, text);
    await mountStore();
    expect(localStorage.getItem(`${key}.unreadable`)).toBe(text);
    expect(localStorage.getItem(key)).toBe('[]');
    expect(toastWarning).toHaveBeenCalledTimes(1);
    expect(toastWarning).toHaveBeenCalledWith(notice, expect.anything());
  });

  it('keeps working in memory and warns once when neither storage takes the library', async () => {
    const { result } = await mountStore();
    const original = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === 'quillon-bookmarks') throw new DOMException('full', 'QuotaExceededError');
      original.call(this, key, value);
    });
    // This environment has no IndexedDB, so the second home refuses as well.
    act(() => result.current.addBookmarks([bookmark('a', 'F')]));
    act(() => result.current.addBookmarks([bookmark('b', 'F')]));
    await waitFor(() => expect(toastWarning).toHaveBeenCalled());
    expect(toastWarning).toHaveBeenCalledTimes(1);
    expect(toastWarning).toHaveBeenCalledWith('Storage is full: changes to your library are not being saved');
    expect(result.current.bookmarks.map((b) => b.id)).toEqual(['a', 'b']);
    // The two lists are kept together: the folders of bookmarks not kept are not kept either.
    expect(localStorage.getItem('quillon-bookmarks')).toBe('[]');
    expect(localStorage.getItem('quillon-folders')).toBe('[]');
  });

  describe('the AI key', () => {
    it('takes the answer of the read at load', async () => {
      const calls = holdNative();
      const { result } = await mountStore();
      expect(calls.map((c) => [c.command, c.args])).toEqual([['secret_read', { name: 'quillon-api-key' }]]);
      await act(async () => calls[0].answer('sk-stored'));
      expect(result.current.apiKey).toBe('sk-stored');
    });

    it('drops a late read answer once a key was set', async () => {
      const calls = holdNative();
      const { result } = await mountStore();
      act(() => result.current.setApiKey('sk-new'));
      await act(async () => calls[0].answer('sk-old'));
      expect(result.current.apiKey).toBe('sk-new');
      await waitFor(() => expect(calls.map((c) => c.command)).toEqual(['secret_read', 'secret_write']));
      expect(calls[1].args).toEqual({ name: 'quillon-api-key', value: 'sk-new' });
      calls[1].answer(null); // the secret queue outlives the provider
    });

    it('removes the secret for the empty key and keeps it in memory whatever the answer', async () => {
      const calls = holdNative();
      const { result } = await mountStore();
      await act(async () => calls[0].answer(null));
      act(() => result.current.setApiKey(''));
      await waitFor(() => expect(calls).toHaveLength(2));
      expect([calls[1].command, calls[1].args]).toEqual(['secret_remove', { name: 'quillon-api-key' }]);
      expect(result.current.apiKey).toBe('');
      expect(localStorage.getItem('quillon-api-key')).toBeNull();
      calls[1].answer(null);
    });
  });
});
