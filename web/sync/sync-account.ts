import { GITHUB_TOKEN_SECRET, readSecret, removeSecret, writeSecret } from '../store';
import type { GitHubUser, RepoRef } from './github-records';
import { AUTOSYNC_KEY, REPO_KEY, forgetSyncSettings, loadSyncSettings, pageStorage, repoSettingText, storeSyncSetting } from './sync-settings';
import { START_FIELDS, type SyncState } from './sync-state';
import type { SyncNotices } from './sync-runs';
import { providerTexts } from './sync-texts';
import { SIGN_IN_PATH, takeHandoffToken } from './token-handoff';

export interface SyncAccountPorts {
  state: SyncState;
  notices: Pick<SyncNotices, 'success' | 'error'>;
  fetchUser(token: string): Promise<GitHubUser>;
  cancelTimedPush(): void;
}

export interface SyncAccount {
  /** Takes the stored settings and a handed-over or stored token; once, whatever calls it again. */
  start(): void;
  connectGitHub(): void;
  disconnect(): void;
  setToken(token: string): void;
  setSelectedRepo(repo: RepoRef): void;
  setAutoSyncEnabled(enabled: boolean): void;
}

const ignore = () => {
  // After a failed secret call the sync goes on with what it holds in memory.
};

export function createSyncAccount({ state, notices, fetchUser, cancelTimedPush }: SyncAccountPorts): SyncAccount {
  let started = false;
  const isCurrent = (token: string) => state.get().token === token;

  // Applies a validation's outcome only while the token it checked is still the one in use. A
  // handed-over token is stored only once the service has taken it, so one it refuses never
  // replaces or removes the token stored before; success is told once it is stored.
  const validate = async (checked: string, handedOver: boolean) => {
    state.update({ isLoadingUser: true });
    let account: GitHubUser;
    try {
      account = await fetchUser(checked);
    } catch {
      if (!isCurrent(checked)) return;
      if (!handedOver) removeSecret(GITHUB_TOKEN_SECRET).catch(ignore);
      state.update({ token: null, user: null, isLoadingUser: false });
      if (handedOver) notices.error(providerTexts.validateFailed);
      return;
    }
    if (!isCurrent(checked)) return;
    if (handedOver) {
      await writeSecret(GITHUB_TOKEN_SECRET, checked).catch(ignore);
      if (!isCurrent(checked)) return;
    }
    state.update({ user: account, isLoadingUser: false });
    if (handedOver) notices.success(providerTexts.connectedAs(account.login));
  };

  return {
    start() {
      if (started) return;
      started = true;
      const handedOver = takeHandoffToken(window.location, window.history, window.sessionStorage);
      const settings = loadSyncSettings(window.localStorage);
      if (settings !== null) state.update(settings);
      if (handedOver !== null && handedOver !== '') {
        state.update({ token: handedOver });
        void validate(handedOver, true);
        return;
      }
      if (settings === null) return;
      readSecret(GITHUB_TOKEN_SECRET).then((stored) => {
        if (stored === null || stored === '' || state.get().token !== null) return;
        state.update({ token: stored });
        void validate(stored, false);
      }, ignore);
    },
    connectGitHub() {
      window.location.assign(SIGN_IN_PATH);
    },
    disconnect() {
      removeSecret(GITHUB_TOKEN_SECRET).catch(ignore);
      forgetSyncSettings(pageStorage);
      cancelTimedPush();
      state.update(START_FIELDS);
      notices.success(providerTexts.disconnected);
    },
    setToken(token) {
      state.update({ token });
      writeSecret(GITHUB_TOKEN_SECRET, token).catch(ignore);
    },
    setSelectedRepo(repo) {
      storeSyncSetting(pageStorage, REPO_KEY, repoSettingText(repo));
      state.update({ selectedRepo: repo });
    },
    setAutoSyncEnabled(enabled) {
      storeSyncSetting(pageStorage, AUTOSYNC_KEY, enabled ? 'true' : 'false');
      state.update({ autoSyncEnabled: enabled });
    },
  };
}
