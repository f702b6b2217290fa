import { describe, expect, it } from 'vitest';
import { repoRefFrom } from './github-records';
import { loadSyncSettings, repoSettingText } from './sync-settings';
import { handoffAddress, takeHandoffToken } from './token-handoff';

const stored = (items: Record<string, string>) => ({ getItem: (key: string) => items[key] ?? null });

describe('loadSyncSettings', () => {
  it.each([
    ['nothing stored', {}, { selectedRepo: null, autoSyncEnabled: false, lastSyncedAt: null }],
    [
      'all three',
      { 'quillon-github-repo': '{"owner":"o","name":"n","fullName":"o/n"}', 'quillon-github-autosync': 'true', 'quillon-github-lastsync': '2026-01-02T03:04:05.006Z' },
      { selectedRepo: { owner: 'o', name: 'n', fullName: 'o/n' }, autoSyncEnabled: true, lastSyncedAt: '2026-01-02T03:04:05.006Z' },
    ],
    ['a repository that is not a RepoRef, auto-sync not exactly "true"', { 'quillon-github-repo': '{"owner":"o","name":5}', 'quillon-github-autosync': 'TRUE' }, { selectedRepo: null, autoSyncEnabled: false, lastSyncedAt: null }],
    ['a repository that is not JSON', { 'quillon-github-repo': '{owner', 'quillon-github-autosync': 'true' }, null],
  ])('%s', (_name, items, expected) => {
    expect(loadSyncSettings(stored(items))).toEqual(expected);
  });

  it('stores a repository as compact JSON in member order', () => {
    const ref = repoRefFrom({ full_name: 'octo/notes', name: 'notes', description: null, private: true });
    expect(repoSettingText({ fullName: ref.fullName, name: ref.name, owner: ref.owner } as typeof ref)).toBe('{"owner":"octo","name":"notes","fullName":"octo/notes"}');
  });
});

describe('takeHandoffToken', () => {
  it.each([
    ['a token', '#github_token=ghp_A1%2b=', '', 'ghp_A1%2b='],
    ['nothing after the "="', '#github_token=', '', ''],
    ['a token from the token screen', '#github_token=ghp_abc', 'quillon://localhost/api/auth/github', 'ghp_abc'],
    ['a token from a page of another origin', '#github_token=ghp_abc', 'https://elsewhere.example/', null],
    ['a token from an app look-alike', '#github_token=ghp_abc', 'quillon://local%68ost/', null],
    ['another fragment', '#github', '', null],
    ['no fragment', '', 'https://elsewhere.example/', null],
  ])('%s', (_name, hash, referrer, token) => {
    const replaced: string[] = [];
    const history = { state: { k: 1 }, replaceState: (_s: unknown, _t: string, url?: string | URL | null) => replaced.push(String(url)) };
    const location = { hash, pathname: '/', search: '?q=1', origin: 'quillon://localhost' };
    expect(takeHandoffToken(location, history, referrer)).toBe(token);
    // A hand-off is taken out of the address whether it is used or not.
    expect(replaced).toEqual(hash.startsWith('#github_token=') ? ['/?q=1'] : []);
  });

  it('sends the token as typed, trimmed', () => {
    expect(handoffAddress('  ghp_abc \n')).toBe('/#github_token=ghp_abc');
  });
});
