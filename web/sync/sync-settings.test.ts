import { describe, expect, it } from 'vitest';
import { repoRefFrom } from './github-records';
import { loadSyncSettings, repoSettingText } from './sync-settings';
import { HANDOFF_NOTE_KEY, handoffAddress, startHandoff, takeHandoffToken } from './token-handoff';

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
  const noteStorage = (items: Record<string, string>) => ({
    items,
    getItem: (key: string) => items[key] ?? null,
    setItem: (key: string, value: string) => void (items[key] = value),
    removeItem: (key: string) => void delete items[key],
  });

  it.each([
    ['the hand-off the app started', '#github_token=ghp_A1%2b=', '#github_token=ghp_A1%2b=', 'ghp_A1%2b='],
    ['nothing after the "="', '#github_token=', '#github_token=', ''],
    // A drop, a link, a redirect or a typed address: the app noted no hand-off, or another one.
    ['a hand-off the app did not start', '#github_token=ghp_abc', null, null],
    ['a token other than the one the app sent', '#github_token=ghp_forged', '#github_token=ghp_abc', null],
    ['another fragment', '#github', '#github_token=ghp_abc', null],
    ['no fragment', '', null, null],
  ])('%s', (_name, hash, noted, token) => {
    const replaced: string[] = [];
    const history = { state: { k: 1 }, replaceState: (_s: unknown, _t: string, url?: string | URL | null) => replaced.push(String(url)) };
    const location = { hash, pathname: '/', search: '?q=1' };
    const session = noteStorage(noted === null ? {} : { [HANDOFF_NOTE_KEY]: noted });
    expect(takeHandoffToken(location, history, session)).toBe(token);
    // A hand-off is taken out of the address whether it is used or not, and the note is used up.
    expect(replaced).toEqual(hash.startsWith('#github_token=') ? ['/?q=1'] : []);
    expect(session.items).toEqual({});
  });

  it('notes the fragment the page will arrive with before sending it there', () => {
    const session = noteStorage({});
    const sent: string[] = [];
    const location = { href: 'quillon://localhost/api/auth/github', assign: (url: string | URL) => void sent.push(String(url)) };
    startHandoff(' ghp_a b\n', location, session);
    expect(sent).toEqual(['/#github_token=ghp_a b']);
    expect(session.items).toEqual({ [HANDOFF_NOTE_KEY]: '#github_token=ghp_a%20b' });
    // As arriving there: the engine writes the fragment as the note holds it.
    const arrived = new URL(sent[0], location.href);
    const history = { state: null, replaceState: () => {} };
    expect(takeHandoffToken(arrived, history, session)).toBe('ghp_a%20b');
  });

  it('sends the token as typed, trimmed', () => {
    expect(handoffAddress('  ghp_abc \n')).toBe('/#github_token=ghp_abc');
  });
});
