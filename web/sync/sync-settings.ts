import { readRepoRef, type RepoRef } from './github-records';

export const REPO_KEY = 'quillon-github-repo';
export const AUTOSYNC_KEY = 'quillon-github-autosync';
export const LASTSYNC_KEY = 'quillon-github-lastsync';

/** The page's local storage, looked up at each use: reaching it may fail, and then only that use does. */
export const pageStorage = () => window.localStorage;

export interface SyncSettings {
  selectedRepo: RepoRef | null;
  autoSyncEnabled: boolean;
  lastSyncedAt: string | null;
}

/** The stored settings; null when the stored repository is not JSON, and then nothing is taken. */
export function loadSyncSettings(storage: Pick<Storage, 'getItem'>): SyncSettings | null {
  let repo: string | null, autoSync: string | null, lastSync: string | null;
  try {
    repo = storage.getItem(REPO_KEY);
    autoSync = storage.getItem(AUTOSYNC_KEY);
    lastSync = storage.getItem(LASTSYNC_KEY);
  } catch {
    return null;
  }
  let parsed: unknown = null;
  if (repo !== null) {
    try {
      parsed = JSON.parse(repo);
    } catch {
      return null;
    }
  }
  return { selectedRepo: readRepoRef(parsed), autoSyncEnabled: autoSync === 'true', lastSyncedAt: lastSync };
}

export function storeSyncSetting(storage: () => Pick<Storage, 'setItem'>, key: string, value: string): void {
  try {
    storage().setItem(key, value);
  } catch {
    // Full or unreachable storage: the setting holds for this run.
  }
}

export function repoSettingText(repo: RepoRef): string {
  return JSON.stringify({ owner: repo.owner, name: repo.name, fullName: repo.fullName });
}

export function forgetSyncSettings(storage: () => Pick<Storage, 'removeItem'>): void {
  for (const key of [REPO_KEY, AUTOSYNC_KEY, LASTSYNC_KEY]) {
    try {
      storage().removeItem(key);
    } catch {
      // Nothing to forget in unreachable storage.
    }
  }
}
