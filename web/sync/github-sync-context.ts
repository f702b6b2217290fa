import { createContext, useContext } from 'react';
import type { Bookmark } from '../store';
import type { GitHubUser, RepoRef } from './github-records';
import { providerTexts } from './sync-texts';

export interface GitHubSyncStore {
  token: string | null;
  user: GitHubUser | null;
  selectedRepo: RepoRef | null;
  autoSyncEnabled: boolean;
  lastSyncedAt: string | null;
  isSyncing: boolean;
  syncError: string | null;
  isLoadingUser: boolean;
  connectGitHub(): void;
  disconnect(): void;
  setToken(token: string): void;
  setSelectedRepo(repo: RepoRef): void;
  setAutoSyncEnabled(enabled: boolean): void;
  push(): Promise<void>;
  pull(): Promise<Bookmark[] | null>;
}

export const GitHubSyncContext = createContext<GitHubSyncStore | null>(null);

export function useGitHubSync(): GitHubSyncStore {
  const store = useContext(GitHubSyncContext);
  if (store === null) throw new Error(providerTexts.outsideProvider);
  return store;
}
