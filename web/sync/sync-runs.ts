import { FolderDepthCuts, PATHS_CUT, type Bookmark } from '../store';
import type { PushResult } from './github-records';
import { LASTSYNC_KEY, pageStorage, storeSyncSetting } from './sync-settings';
import { targetOf, type SyncState, type SyncTarget } from './sync-state';
import { providerTexts } from './sync-texts';

export interface SyncClient {
  push(token: string, owner: string, repo: string, bookmarks: readonly Bookmark[]): Promise<PushResult>;
  pull(token: string, owner: string, repo: string, cuts: FolderDepthCuts): Promise<Bookmark[] | null>;
}

export interface SyncNotices {
  success(text: string): void;
  error(text: string): void;
  info(text: string): void;
  /** Told once the library that was just replaced is kept on disk. */
  successOnceSaved(text: string): void;
}

export interface SyncRunPorts {
  state: SyncState;
  client: SyncClient;
  notices: SyncNotices;
  /** The library's list as it is now. */
  list(): readonly Bookmark[];
  replaceLibrary(list: Bookmark[]): void;
  /** A list pushed by hand, once the repository holds it. */
  recordPushed(list: readonly Bookmark[]): void;
  /** A pulled list, right before it replaces the library. */
  recordPulled(list: readonly Bookmark[]): void;
}

/** A push by hand, or one the automatic sync timed. */
export type PushKind = 'byHand' | 'timed';

/** What a push of each kind tells and records. */
interface PushOutcome {
  done: string;
  failed: (message: string) => string;
  unexpected: string;
  /** A timed push that fails before any request shows only in the status line: nobody just asked for it. */
  toastsUnexpected: boolean;
  /** A timed push's list became the last snapshot when it was timed; a push by hand's list may not have. */
  recordsList: boolean;
}

const PUSH_OUTCOMES: Record<PushKind, PushOutcome> = {
  byHand: { done: providerTexts.pushed, failed: providerTexts.pushFailed, unexpected: providerTexts.pushUnexpected, toastsUnexpected: true, recordsList: true },
  timed: { done: providerTexts.autoSynced, failed: providerTexts.autoSyncFailed, unexpected: providerTexts.autoSyncUnexpected, toastsUnexpected: false, recordsList: false },
};

export interface SyncRuns {
  /** Pushes the library's list as it is now. */
  push(): Promise<void>;
  /** Pushes a list timed earlier, to the target it was timed for. */
  pushTimed(list: readonly Bookmark[], target: SyncTarget): Promise<void>;
  /** Gives the list that replaced the library, or null. */
  pull(): Promise<Bookmark[] | null>;
}

function failureText(error: unknown): string {
  return error instanceof Error ? error.message : '';
}

export function createSyncRuns(ports: SyncRunPorts): SyncRuns {
  const { state, client, notices } = ports;
  // One lock for every push and pull: the page's script runs on one thread, so a flag tested
  // and taken before the first wait lets only the first of two runs go; the second ends at once.
  let held = false;

  const underLock = async <T>(run: () => Promise<T>): Promise<T | null> => {
    if (held) return null;
    held = true;
    state.update({ isSyncing: true, syncError: null });
    try {
      return await run();
    } finally {
      state.update({ isSyncing: false });
      held = false;
    }
  };

  const readyTarget = (): SyncTarget | null => {
    const target = targetOf(state.get());
    if (target === null) notices.error(providerTexts.notReady);
    return target;
  };

  /** Marks the sync done, unless the account or repository it was done with is no longer the one in use. */
  const recordSync = ({ token, repo }: SyncTarget) => {
    const now = state.get();
    if (now.token !== token || now.selectedRepo !== repo) return;
    const at = new Date().toISOString();
    storeSyncSetting(pageStorage, LASTSYNC_KEY, at);
    state.update({ lastSyncedAt: at, syncError: null });
  };

  const pushList = (kind: PushKind, list: readonly Bookmark[], target: SyncTarget) =>
    underLock(async () => {
      const outcome = PUSH_OUTCOMES[kind];
      try {
        const result = await client.push(target.token, target.repo.owner, target.repo.name, list);
        if (result.success) {
          recordSync(target);
          if (outcome.recordsList) ports.recordPushed(list);
          notices.success(outcome.done);
        } else {
          state.update({ syncError: result.message });
          notices.error(outcome.failed(result.message));
        }
      } catch {
        state.update({ syncError: outcome.unexpected });
        if (outcome.toastsUnexpected) notices.error(outcome.unexpected);
      }
    });

  const pullList = (target: SyncTarget) =>
    underLock(async () => {
      let list: Bookmark[] | null;
      const cuts = new FolderDepthCuts();
      try {
        list = await client.pull(target.token, target.repo.owner, target.repo.name, cuts);
      } catch (error) {
        // Every failure comes before the library is replaced.
        const text = failureText(error) || providerTexts.pullUnexpected;
        state.update({ syncError: text });
        notices.error(providerTexts.pullFailed(text));
        return null;
      }
      if (list === null) {
        notices.info(providerTexts.noFile);
        return null;
      }
      ports.recordPulled(list);
      ports.replaceLibrary(list);
      recordSync(target);
      notices.successOnceSaved(providerTexts.pulled(list.length));
      if (cuts.count > 0) notices.info(PATHS_CUT(cuts.count));
      return list;
    });

  return {
    async push() {
      const target = readyTarget();
      if (target !== null) await pushList('byHand', ports.list(), target);
    },
    async pushTimed(list, target) {
      await pushList('timed', list, target);
    },
    async pull() {
      const target = readyTarget();
      return target === null ? null : pullList(target);
    },
  };
}
