import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { toast } from '../frame/toast';
import { BookmarkContext } from './bookmark-context';
import { createListStorage, type ListStorage } from './list-storage';
import { UNSAVED_WARNING } from './messages';
import * as ops from './operations';
import { createOverflowDb } from './overflow-db';
import { API_KEY_SECRET, readSecret, removeSecret, writeSecret } from './secret-calls';
import { AI_MODEL_KEY, AI_PROVIDER_KEY, BOOKMARKS_KEY, FOLDERS_KEY } from './storage-keys';
import { readStoredLibrary } from './stored-library';
import { DEFAULT_AI_PROVIDER, type AiProviderId, type BookmarkStore, type LibraryState } from './types';

type Operations = Omit<
  BookmarkStore,
  'bookmarks' | 'folders' | 'apiKey' | 'aiProvider' | 'aiModel' | 'isOrganizing' | 'organizingProgress' | 'organizingCurrent' | 'organizingTotal'
>;

function pageListStorage(): ListStorage {
  return createListStorage(() => window.localStorage, createOverflowDb(), () => toast.warning(UNSAVED_WARNING));
}

function storeSetting(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Full or unreachable storage: the setting holds for this run.
  }
}

export function BookmarkProvider({ children }: { children: ReactNode }) {
  const [library, setLibrary] = useState<LibraryState>(ops.emptyLibrary);
  const [loaded, setLoaded] = useState(false);
  const [apiKey, setApiKeyValue] = useState('');
  const [aiProvider, setAiProviderValue] = useState<AiProviderId>(DEFAULT_AI_PROVIDER);
  const [aiModel, setAiModelValue] = useState('');
  const [isOrganizing, setIsOrganizing] = useState(false);
  const [organizingProgress, setOrganizingProgress] = useState(0);
  const [organizingCurrent, setOrganizingCurrent] = useState(0);
  const [organizingTotal, setOrganizingTotal] = useState(0);
  const [lists] = useState(pageListStorage);

  const applied = useRef(library);
  const keySet = useRef(false);
  const loadStarted = useRef(false);

  useLayoutEffect(() => {
    applied.current = library;
  }, [library]);

  useEffect(() => {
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
    void readStoredLibrary(lists, () => window.localStorage, console.error).then((stored) => {
      if (stored === null) return;
      setLibrary({ bookmarks: stored.bookmarks, folders: stored.folders });
      setAiProviderValue(stored.aiProvider);
      setAiModelValue(stored.aiModel);
      setLoaded(true);
    });
  }, [lists]);

  useEffect(() => {
    if (loaded) lists.write(BOOKMARKS_KEY, JSON.stringify(library.bookmarks));
  }, [lists, loaded, library.bookmarks]);

  useEffect(() => {
    if (loaded) lists.write(FOLDERS_KEY, JSON.stringify(library.folders));
  }, [lists, loaded, library.folders]);

  const operations = useMemo<Operations>(
    () => ({
      addBookmarks: (bookmarks) => setLibrary((s) => ops.addBookmarks(s, bookmarks)),
      updateBookmark: (id, patch) => setLibrary((s) => ops.updateBookmark(s, id, patch)),
      updateBookmarks: (updates) => setLibrary((s) => ops.updateBookmarks(s, updates)),
      removeBookmark: (id) => setLibrary((s) => ops.removeBookmark(s, id)),
      moveBookmark: (id, target, anchorId, position) => setLibrary((s) => ops.moveBookmark(s, id, target, anchorId, position)),
      moveFolder: (source, target, position) => {
        // Answers at once, so it works on the state as last applied, not on changes still queued.
        const move = ops.moveFolder(applied.current, source, target, position);
        if (move.newPath !== null) setLibrary(move.state);
        return move.newPath;
      },
      addFolder: (path) => setLibrary((s) => ops.addFolders(s, [path])),
      clearBookmarks: () => {
        lists.remove(BOOKMARKS_KEY);
        lists.remove(FOLDERS_KEY);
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
    [lists],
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

  return <BookmarkContext value={store}>{children}</BookmarkContext>;
}
