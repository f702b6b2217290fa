import { createContext, useContext } from 'react';
import type { Bookmark } from '../store';
import type { RepoRef } from './github-records';
import type { SyncFields } from './sync-state';
import { providerTexts } from './sync-texts';

export interface GitHubSyncStore extends SyncFields {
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
