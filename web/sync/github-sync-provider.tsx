import { useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { successOnceSaved, toast } from '../frame/toast';
import { afterNextPaint, useBookmarks, type Bookmark } from '../store';
import { createAutoSyncTimer } from './auto-sync-timer';
import { fetchUser, pullBookmarksFile, pushBookmarksFile } from './github-client';
import { GitHubSyncContext, type GitHubSyncStore } from './github-sync-context';
import { createSyncAccount } from './sync-account';
import { createSyncRuns } from './sync-runs';
import { createSyncState, targetOf } from './sync-state';
import { useLibraryLoaded } from './use-library-loaded';

interface Library {
  bookmarks: readonly Bookmark[];
  replaceBookmarks(list: Bookmark[]): void;
  whenSaved(): Promise<boolean>;
}

const toasts = {
  success: (text: string) => void toast.success(text),
  error: (text: string) => void toast.error(text),
  info: (text: string) => void toast.info(text),
};

/** The sync's parts, made once for the provider's life and wired to each other. */
function createSync() {
  // The library as last rendered, read by steps that run after a wait.
  const library: { current: Library | null } = { current: null };
  const libraryNow = () => library.current!;
  const state = createSyncState();
  const autoSync = createAutoSyncTimer({
    read: () => ({ enabled: state.get().autoSyncEnabled, target: targetOf(state.get()), list: libraryNow().bookmarks }),
    push: (list, target) => void runs.pushTimed(list, target),
    afterPaint: afterNextPaint,
  });
  const runs = createSyncRuns({
    state,
    client: { push: pushBookmarksFile, pull: pullBookmarksFile },
    notices: { ...toasts, successOnceSaved: (text) => successOnceSaved(libraryNow().whenSaved, text) },
    list: () => libraryNow().bookmarks,
    replaceLibrary: (list) => libraryNow().replaceBookmarks(list),
    recordPushed: autoSync.recordPushed,
    recordPulled: autoSync.recordPulled,
  });
  const account = createSyncAccount({
    state,
    notices: toasts,
    fetchUser,
    cancelTimedPush: autoSync.cancelTimedPush,
  });
  const operations = {
    connectGitHub: account.connectGitHub,
    disconnect: account.disconnect,
    setToken: account.setToken,
    setSelectedRepo: account.setSelectedRepo,
    setAutoSyncEnabled: account.setAutoSyncEnabled,
    push: runs.push,
    pull: runs.pull,
  };
  return { library, state, autoSync, account, operations };
}

export function GitHubSyncProvider({ children }: { children: ReactNode }) {
  const { bookmarks, replaceBookmarks, whenSaved } = useBookmarks();
  const libraryLoaded = useLibraryLoaded();
  const [sync] = useState(createSync);
  const fields = useSyncExternalStore(sync.state.subscribe, sync.state.get);

  useLayoutEffect(() => {
    sync.library.current = { bookmarks, replaceBookmarks, whenSaved };
  }, [sync, bookmarks, replaceBookmarks, whenSaved]);

  useEffect(() => sync.account.start(), [sync]);

  const { autoSyncEnabled, token, selectedRepo } = fields;
  useEffect(() => {
    // A check before the load would take the empty list as the user's.
    if (libraryLoaded) sync.autoSync.checkAfterPaint();
  }, [sync, libraryLoaded, bookmarks, autoSyncEnabled, token, selectedRepo]);

  useEffect(() => () => sync.autoSync.stop(), [sync]);

  const store = useMemo<GitHubSyncStore>(() => ({ ...fields, ...sync.operations }), [fields, sync]);
  return <GitHubSyncContext value={store}>{children}</GitHubSyncContext>;
}
