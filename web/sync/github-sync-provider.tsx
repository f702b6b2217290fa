import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { successOnceSaved, toast } from '../frame/toast';
import { GITHUB_TOKEN_SECRET, afterNextPaint, bookmarkListText, readSecret, removeSecret, useBookmarks, writeSecret, type Bookmark } from '../store';
import { AUTO_SYNC_DELAY_MS, autoSyncCheck, type AutoSyncMemory } from './auto-sync-check';
import { fetchUser, pullBookmarksFile, pushBookmarksFile } from './github-client';
import type { GitHubUser, RepoRef } from './github-records';
import { GitHubSyncContext, type GitHubSyncStore } from './github-sync-context';
import { AUTOSYNC_KEY, LASTSYNC_KEY, REPO_KEY, forgetSyncSettings, loadSyncSettings, repoSettingText, storeSyncSetting } from './sync-settings';
import { providerTexts } from './sync-texts';
import { SIGN_IN_PATH, takeHandoffToken } from './token-handoff';
import { useLibraryLoaded } from './use-library-loaded';

interface TimedPush {
  timer: ReturnType<typeof setTimeout>;
  list: Bookmark[];
}

const storage = () => window.localStorage;
const ignore = () => {
  // After a failed secret call the provider goes on with what it holds in memory.
};

function failureText(error: unknown): string {
  return error instanceof Error ? error.message : '';
}

export function GitHubSyncProvider({ children }: { children: ReactNode }) {
  const { bookmarks, replaceBookmarks, whenSaved } = useBookmarks();
  const libraryLoaded = useLibraryLoaded();

  const [token, setTokenValue] = useState<string | null>(null);
  const [user, setUser] = useState<GitHubUser | null>(null);
  const [selectedRepo, setSelectedRepoValue] = useState<RepoRef | null>(null);
  const [autoSyncEnabled, setAutoSyncValue] = useState(false);
  const [lastSyncedAt, setLastSyncedAt] = useState<string | null>(null);
  const [isSyncing, setIsSyncing] = useState(false);
  const [syncError, setSyncError] = useState<string | null>(null);
  const [isLoadingUser, setIsLoadingUser] = useState(false);

  // Read by steps that resume after a wait, where the rendered values may be stale.
  const current = useRef({ token, selectedRepo, bookmarks, autoSyncEnabled });
  const lock = useRef(false);
  const memory = useRef<AutoSyncMemory>({ firstChecked: false, lastSnapshot: '' });
  const scheduled = useRef<TimedPush | null>(null);
  const waitingChecks = useRef(new Set<() => void>());
  const started = useRef(false);

  useLayoutEffect(() => {
    current.current.bookmarks = bookmarks;
    current.current.autoSyncEnabled = autoSyncEnabled;
  }, [bookmarks, autoSyncEnabled]);

  const applyToken = useCallback((next: string | null) => {
    current.current.token = next;
    setTokenValue(next);
  }, []);

  const applyRepo = useCallback((next: RepoRef | null) => {
    current.current.selectedRepo = next;
    setSelectedRepoValue(next);
  }, []);

  const cancelTimedPush = useCallback(() => {
    if (scheduled.current !== null) clearTimeout(scheduled.current.timer);
    scheduled.current = null;
  }, []);

  /** Marks the sync done, unless the account or repository it was done with is no longer the one in use. */
  const recordSync = useCallback((pushToken: string, repo: RepoRef) => {
    if (current.current.token !== pushToken || current.current.selectedRepo !== repo) return;
    const now = new Date().toISOString();
    storeSyncSetting(storage, LASTSYNC_KEY, now);
    setLastSyncedAt(now);
    setSyncError(null);
  }, []);

  // Applies a validation's outcome only while the token it checked is still the one in use. A
  // handed-over token is stored only once the service has taken it, so one it refuses never
  // replaces or removes the token stored before; success is told once it is stored.
  const validate = useCallback(
    async (checked: string, handedOver: boolean) => {
      setIsLoadingUser(true);
      let account: GitHubUser;
      try {
        account = await fetchUser(checked);
      } catch {
        if (current.current.token !== checked) return;
        if (!handedOver) removeSecret(GITHUB_TOKEN_SECRET).catch(ignore);
        applyToken(null);
        setUser(null);
        setIsLoadingUser(false);
        if (handedOver) toast.error(providerTexts.validateFailed);
        return;
      }
      if (current.current.token !== checked) return;
      if (handedOver) {
        await writeSecret(GITHUB_TOKEN_SECRET, checked).catch(ignore);
        if (current.current.token !== checked) return;
      }
      setUser(account);
      setIsLoadingUser(false);
      if (handedOver) toast.success(providerTexts.connectedAs(account.login));
    },
    [applyToken],
  );

  useEffect(() => {
    if (started.current) return; // StrictMode runs effects twice; loading happens once
    started.current = true;
    const handedOver = takeHandoffToken(window.location, window.history, window.sessionStorage);
    const settings = loadSyncSettings(window.localStorage);
    if (settings !== null) {
      applyRepo(settings.selectedRepo);
      setAutoSyncValue(settings.autoSyncEnabled);
      setLastSyncedAt(settings.lastSyncedAt);
    }
    if (handedOver !== null && handedOver !== '') {
      applyToken(handedOver);
      void validate(handedOver, true);
      return;
    }
    if (settings === null) return;
    readSecret(GITHUB_TOKEN_SECRET).then((stored) => {
      if (stored === null || stored === '' || current.current.token !== null) return;
      applyToken(stored);
      void validate(stored, false);
    }, ignore);
  }, [applyRepo, applyToken, validate]);

  const runTimedPush = useCallback(
    async (list: Bookmark[], pushToken: string, repo: RepoRef) => {
      scheduled.current = null;
      if (lock.current) return;
      lock.current = true;
      setIsSyncing(true);
      setSyncError(null);
      try {
        const result = await pushBookmarksFile(pushToken, repo.owner, repo.name, list);
        if (result.success) {
          recordSync(pushToken, repo);
          toast.success(providerTexts.autoSynced);
        } else {
          setSyncError(result.message);
          toast.error(providerTexts.autoSyncFailed(result.message));
        }
      } catch {
        setSyncError(providerTexts.autoSyncUnexpected);
      } finally {
        setIsSyncing(false);
        lock.current = false;
      }
    },
    [recordSync],
  );

  const scheduleTimedPush = useCallback(
    (list: Bookmark[]) => {
      cancelTimedPush();
      // Token and repository are the ones current now; a later choice reschedules.
      const { token: pushToken, selectedRepo: repo } = current.current;
      if (pushToken === null || repo === null) return;
      scheduled.current = { list, timer: setTimeout(() => void runTimedPush(list, pushToken, repo), AUTO_SYNC_DELAY_MS) };
    },
    [cancelTimedPush, runTimedPush],
  );

  const dropWaitingChecks = useCallback(() => {
    for (const cancel of waitingChecks.current) cancel();
    waitingChecks.current.clear();
  }, []);

  useEffect(() => {
    if (!libraryLoaded) return; // a check before the load would take the empty list as the user's
    // The snapshot is the whole list as text: it is taken once the change is painted, from the
    // list and settings as they are then, not as they were when the change was made. Each change
    // keeps its own check, in order, so that none of the snapshot rules is skipped.
    const cancel = afterNextPaint(() => {
      waitingChecks.current.delete(cancel);
      const now = current.current;
      const { step, memory: next } = autoSyncCheck(memory.current, {
        active: now.autoSyncEnabled && now.token !== null && now.selectedRepo !== null,
        snapshot: () => bookmarkListText(now.bookmarks),
        isEmpty: now.bookmarks.length === 0,
        hasScheduled: scheduled.current !== null,
      });
      memory.current = next;
      if (step === 'cancel') cancelTimedPush();
      else if (step === 'schedule') scheduleTimedPush(now.bookmarks);
      else if (step === 'reschedule' && scheduled.current !== null) scheduleTimedPush(scheduled.current.list);
    });
    waitingChecks.current.add(cancel);
  }, [libraryLoaded, bookmarks, autoSyncEnabled, token, selectedRepo, cancelTimedPush, scheduleTimedPush]);

  useEffect(
    () => () => {
      dropWaitingChecks();
      cancelTimedPush();
    },
    [dropWaitingChecks, cancelTimedPush],
  );

  const connectGitHub = useCallback(() => {
    window.location.assign(SIGN_IN_PATH);
  }, []);

  const disconnect = useCallback(() => {
    removeSecret(GITHUB_TOKEN_SECRET).catch(ignore);
    forgetSyncSettings(storage);
    cancelTimedPush();
    applyToken(null);
    setUser(null);
    applyRepo(null);
    setAutoSyncValue(false);
    setLastSyncedAt(null);
    setIsSyncing(false);
    setSyncError(null);
    setIsLoadingUser(false);
    toast.success(providerTexts.disconnected);
  }, [cancelTimedPush, applyRepo, applyToken]);

  const setToken = useCallback(
    (next: string) => {
      applyToken(next);
      writeSecret(GITHUB_TOKEN_SECRET, next).catch(ignore);
    },
    [applyToken],
  );

  const setSelectedRepo = useCallback(
    (repo: RepoRef) => {
      storeSyncSetting(storage, REPO_KEY, repoSettingText(repo));
      applyRepo(repo);
    },
    [applyRepo],
  );

  const setAutoSyncEnabled = useCallback((enabled: boolean) => {
    storeSyncSetting(storage, AUTOSYNC_KEY, enabled ? 'true' : 'false');
    setAutoSyncValue(enabled);
  }, []);

  /** Takes the lock for a push or pull by hand; null when it cannot start. */
  const begin = useCallback((): { token: string; repo: RepoRef } | null => {
    const { token: t, selectedRepo: repo } = current.current;
    if (t === null || repo === null) {
      toast.error(providerTexts.notReady);
      return null;
    }
    if (lock.current) return null;
    lock.current = true;
    setIsSyncing(true);
    setSyncError(null);
    return { token: t, repo };
  }, []);

  const end = useCallback(() => {
    setIsSyncing(false);
    lock.current = false;
  }, []);

  const push = useCallback(async () => {
    const run = begin();
    if (run === null) return;
    const list = current.current.bookmarks;
    try {
      const result = await pushBookmarksFile(run.token, run.repo.owner, run.repo.name, list);
      if (result.success) {
        recordSync(run.token, run.repo);
        memory.current = { ...memory.current, lastSnapshot: JSON.stringify(list) };
        toast.success(providerTexts.pushed);
      } else {
        setSyncError(result.message);
        toast.error(providerTexts.pushFailed(result.message));
      }
    } catch {
      setSyncError(providerTexts.pushUnexpected);
      toast.error(providerTexts.pushUnexpected);
    } finally {
      end();
    }
  }, [begin, end, recordSync]);

  const pull = useCallback(async (): Promise<Bookmark[] | null> => {
    const run = begin();
    if (run === null) return null;
    try {
      let list: Bookmark[] | null;
      try {
        list = await pullBookmarksFile(run.token, run.repo.owner, run.repo.name);
      } catch (error) {
        // Every failure comes before the library is replaced.
        const text = failureText(error) || providerTexts.pullUnexpected;
        setSyncError(text);
        toast.error(providerTexts.pullFailed(text));
        return null;
      }
      if (list === null) {
        toast.info(providerTexts.noFile);
        return null;
      }
      // Recorded before the replacement, so its check finds nothing new to push. Checks still
      // waiting are for the list the pull replaces: one that ran late would record that list over
      // this one and have the replacement pushed. A push timed for the replaced library goes with it.
      dropWaitingChecks();
      cancelTimedPush();
      memory.current = { ...memory.current, lastSnapshot: JSON.stringify(list) };
      replaceBookmarks(list);
      recordSync(run.token, run.repo);
      successOnceSaved(whenSaved, providerTexts.pulled(list.length));
      return list;
    } finally {
      end();
    }
  }, [begin, cancelTimedPush, dropWaitingChecks, end, recordSync, replaceBookmarks, whenSaved]);

  const store = useMemo<GitHubSyncStore>(
    () => ({
      token,
      user,
      selectedRepo,
      autoSyncEnabled,
      lastSyncedAt,
      isSyncing,
      syncError,
      isLoadingUser,
      connectGitHub,
      disconnect,
      setToken,
      setSelectedRepo,
      setAutoSyncEnabled,
      push,
      pull,
    }),
    [token, user, selectedRepo, autoSyncEnabled, lastSyncedAt, isSyncing, syncError, isLoadingUser, connectGitHub, disconnect, setToken, setSelectedRepo, setAutoSyncEnabled, push, pull],
  );

  return <GitHubSyncContext value={store}>{children}</GitHubSyncContext>;
}
