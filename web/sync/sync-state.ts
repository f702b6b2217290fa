import type { GitHubUser, RepoRef } from './github-records';

/** What the page is shown of the sync. */
export interface SyncFields {
  token: string | null;
  user: GitHubUser | null;
  selectedRepo: RepoRef | null;
  autoSyncEnabled: boolean;
  lastSyncedAt: string | null;
  isSyncing: boolean;
  syncError: string | null;
  isLoadingUser: boolean;
}

/** The account and repository a push or pull works with, taken when it starts. */
export interface SyncTarget {
  token: string;
  repo: RepoRef;
}

/** The target the fields name, or null while the account or the repository is missing. */
export function targetOf({ token, selectedRepo }: SyncFields): SyncTarget | null {
  return token === null || selectedRepo === null ? null : { token, repo: selectedRepo };
}

export const START_FIELDS: SyncFields = {
  token: null,
  user: null,
  selectedRepo: null,
  autoSyncEnabled: false,
  lastSyncedAt: null,
  isSyncing: false,
  syncError: null,
  isLoadingUser: false,
};

/**
 * The fields in one place: a step that resumes after a wait reads them as they are now, and the
 * page gets a new value only when a field takes a new one.
 */
export interface SyncState {
  get(): SyncFields;
  update(change: Partial<SyncFields>): void;
  subscribe(listener: () => void): () => void;
}

export function createSyncState(): SyncState {
  let fields = START_FIELDS;
  const listeners = new Set<() => void>();
  return {
    get: () => fields,
    update(change) {
      const keys = Object.keys(change) as (keyof SyncFields)[];
      if (keys.every((key) => Object.is(fields[key], change[key]))) return;
      fields = { ...fields, ...change };
      for (const listener of listeners) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
