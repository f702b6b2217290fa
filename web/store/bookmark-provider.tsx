import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { toast } from '../frame/toast';
import { afterNextPaint } from './after-paint';
import { runBeforeFlush } from './before-flush';
import { bookmarkListText } from './bookmark-list-text';
import { BookmarkContext, LibraryStatusContext, type LibraryStatus } from './bookmark-context';
import { createListStorage, type ListStorage } from './list-storage';
import { libraryTallies } from './library-tallies';
import { READ_FAILED, UNSAVED_WARNING } from './messages';
import * as ops from './operations';
import { createOverflowDb } from './overflow-db';
import { createPendingWrites } from './pending-writes';
import { recordsById } from './records-by-id';
import { API_KEY_SECRET, readSecret, removeSecret, writeSecret } from './secret-calls';
import { AI_MODEL_KEY, AI_PROVIDER_KEY, BOOKMARKS_KEY, FOLDERS_KEY } from './storage-keys';
import { readStoredLibrary } from './stored-library';
import { DEFAULT_AI_PROVIDER, type AiProviderId, type BookmarkStore, type FolderPath, type LibraryState } from './types';

type Operations = Omit<
  BookmarkStore,
  'bookmarks' | 'folders' | 'apiKey' | 'aiProvider' | 'aiModel' | 'isOrganizing' | 'organizingProgress' | 'organizingCurrent' | 'organizingTotal'
>;

function pageListStorage(): ListStorage {
  return createListStorage(() => window.localStorage, createOverflowDb(), () => toast.warning(UNSAVED_WARNING));
}

// Losing the library's storage for a run is worth a notice that stays until it is read.
const LASTING = { duration: Infinity, closeButton: true } as const;

function storeSetting(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Full or unreachable storage: the setting holds for this run.
  }
}

export function BookmarkProvider({ children }: { children: ReactNode }) {
  const [library, showLibrary] = useState<LibraryState>(ops.emptyLibrary);
  const [status, setStatus] = useState<LibraryStatus>('loading');
  const [apiKey, setApiKeyValue] = useState('');
  const [aiProvider, setAiProviderValue] = useState<AiProviderId>(DEFAULT_AI_PROVIDER);
  const [aiModel, setAiModelValue] = useState('');
  const [isOrganizing, setIsOrganizing] = useState(false);
  const [organizingProgress, setOrganizingProgress] = useState(0);
  const [organizingCurrent, setOrganizingCurrent] = useState(0);
  const [organizingTotal, setOrganizingTotal] = useState(0);
  const [lists] = useState(pageListStorage);
  const [pending] = useState(() => createPendingWrites(lists));
  const loaded = status === 'stored';

  // The state every change called so far leaves, rendered or not: each change, `moveFolder`'s
  // answer included, is worked out on it when called, so none replaces one queued before it.
  const latest = useRef(library);
  const stored = useRef(false);
  const keySet = useRef(false);
  const loadStarted = useRef(false);

  const setLibrary = useCallback((next: LibraryState | ((state: LibraryState) => LibraryState)) => {
    // A change still held back (a dropped folder waiting for its frame) came first: it goes first.
    runBeforeFlush();
    latest.current = typeof next === 'function' ? next(latest.current) : next;
    showLibrary(latest.current);
  }, []);

  useLayoutEffect(() => {
    stored.current = loaded;
  }, [loaded]);

  useEffect(() => {
    // Reading and parsing a large library takes long: the first frame shows the loading state instead.
    return afterNextPaint(() => {
      if (loadStarted.current) return; // StrictMode runs effects twice; loading happens once
      loadStarted.current = true;
      readSecret(API_KEY_SECRET).then(
        (key) => {
          if (!keySet.current) setApiKeyValue(key ?? '');
        },
        () => {
          // Taken as nothing stored.
        },
      );
      void readStoredLibrary(lists, () => window.localStorage, console.error).then((read) => {
        if (read === null) {
          setStatus('unsaved');
          toast.error(READ_FAILED, LASTING);
          return;
        }
        const { library: loadedLibrary, notice } = read;
        setLibrary({ bookmarks: loadedLibrary.bookmarks, folders: loadedLibrary.folders });
        setAiProviderValue(loadedLibrary.aiProvider);
        setAiModelValue(loadedLibrary.aiModel);
        setStatus('stored');
        if (notice !== null) toast.warning(notice, LASTING);
      });
    });
  }, [lists]);

  // Written after the frame that shows the change is painted; a burst of changes is written once.
  useEffect(() => {
    if (loaded) pending.schedule(BOOKMARKS_KEY, () => bookmarkListText(library.bookmarks));
  }, [pending, loaded, library.bookmarks]);

  useEffect(() => {
    if (loaded) pending.schedule(FOLDERS_KEY, () => JSON.stringify(library.folders));
  }, [pending, loaded, library.folders]);

  // Built once the frame is painted, so that a later delete or update need not read every record;
  // an edit moves it on by the records it changed.
  useEffect(() => {
    if (loaded) return afterNextPaint(() => void recordsById(library.bookmarks, true));
  }, [loaded, library.bookmarks]);

  useEffect(() => {
    const flush = () => {
      runBeforeFlush();
      return pending.flush();
    };
    window.__QUILLON_FLUSH__ = flush;
    // A page that goes away (a reload, a closed tab) writes what waits while it still can.
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      if (window.__QUILLON_FLUSH__ === flush) delete window.__QUILLON_FLUSH__;
      void flush();
    };
  }, [pending]);

  const operations = useMemo<Operations>(
    () => ({
      addBookmarks: (bookmarks) => setLibrary((s) => ops.addBookmarks(s, bookmarks, recordsById(s.bookmarks))),
      updateBookmark: (id, patch) => setLibrary((s) => ops.updateBookmark(s, id, patch)),
      updateBookmarks: (updates) => setLibrary((s) => ops.updateBookmarks(s, updates, recordsById(s.bookmarks))),
      removeBookmark: (id) => setLibrary((s) => ops.removeBookmark(s, id, recordsById(s.bookmarks))),
      removeBookmarks: (ids) => setLibrary((s) => ops.removeBookmarks(s, ids, recordsById(s.bookmarks))),
      moveBookmark: (id, target, anchorId, position) => setLibrary((s) => ops.moveBookmark(s, id, target, anchorId, position)),
      moveFolder: (source, target, position) => {
        let newPath: FolderPath | null = null;
        setLibrary((state) => {
          // The tallies of the shown library are at hand: its folder values spare two passes over every record.
          const move = ops.moveFolder(state, source, target, position, [...libraryTallies(state.bookmarks).folders.keys()]);
          newPath = move.newPath;
          return move.state;
        });
        return newPath;
      },
      addFolder: (path) => setLibrary((s) => ops.addFolders(s, [path])),
      clearBookmarks: () => {
        // A library that was never read is not this run's to remove.
        if (stored.current) {
          pending.remove(BOOKMARKS_KEY);
          pending.remove(FOLDERS_KEY);
        }
        setLibrary(ops.emptyLibrary);
      },
      setApiKey: (key) => {
        keySet.current = true;
        setApiKeyValue(key);
        const stored = key === '' ? removeSecret(API_KEY_SECRET) : writeSecret(API_KEY_SECRET, key);
        stored.catch(() => {
          // The key stays in effect in memory for this run.
        });
      },
      setAiProvider: (id) => {
        storeSetting(AI_PROVIDER_KEY, id);
        setAiProviderValue(id);
      },
      setAiModel: (name) => {
        storeSetting(AI_MODEL_KEY, name);
        setAiModelValue(name);
      },
      setIsOrganizing,
      setOrganizingProgress,
      setOrganizingCurrent,
      setOrganizingTotal,
    }),
    [pending, setLibrary],
  );

  const store = useMemo<BookmarkStore>(
    () => ({
      ...operations,
      bookmarks: library.bookmarks,
      folders: library.folders,
      apiKey,
      aiProvider,
      aiModel,
      isOrganizing,
      organizingProgress,
      organizingCurrent,
      organizingTotal,
    }),
    [operations, library, apiKey, aiProvider, aiModel, isOrganizing, organizingProgress, organizingCurrent, organizingTotal],
  );

  return (
    <LibraryStatusContext value={status}>
      <BookmarkContext value={store}>{children}</BookmarkContext>
    </LibraryStatusContext>
  );
}
