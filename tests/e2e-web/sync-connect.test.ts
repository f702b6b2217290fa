import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { localItem } from './store-page';
import { REPO_SETTING, handOverThroughTokenScreen, installSecretHost, openSyncSection, routeService, secretLog, showSyncSection, settle, storedSecrets, toasts, withSync, type FakeService } from './sync-page';

let session: Session;
let service: FakeService;

beforeEach(async () => {
  session = await openSession();
  service = await routeService(session.page);
});
afterEach(() => session.close());

const connected = (page: Session['page']) => page.getByText('Connected', { exact: true });

describe('connecting', () => {
  it('goes from the section to the token screen and back connected, the token kept only as a secret', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page);
    await openSyncSection(page, baseUrl);
    await page.getByRole('button', { name: 'Connect GitHub' }).click();

    await page.waitForURL(`${baseUrl}/api/auth/github`);
    const link = page.getByRole('link', { name: 'Open the GitHub token page' });
    expect(await link.getAttribute('href')).toMatch(/^https:\/\/github\.com\/settings\/tokens\/new\?scopes=repo/);
    expect(await link.getAttribute('target')).toBe('_blank');
    const field = page.getByLabel('Token');
    expect(await field.getAttribute('type')).toBe('password');
    await field.fill('  good-token  ');
    await page.getByRole('button', { name: 'Connect', exact: true }).click();

    await expect.poll(() => toasts(page)).toContain('Connected to GitHub as octo');
    expect(page.url()).toBe(`${baseUrl}/`);
    expect(await storedSecrets(page)).toEqual({ 'quillon-github-token': 'good-token' });
    await showSyncSection(page);
    await connected(page).waitFor();
    expect(await page.getByText('Octo Cat').count()).toBe(1);
    expect(await page.getByText('@octo').count()).toBe(1);
    expect(await page.evaluate(() => JSON.stringify(localStorage))).not.toContain('good-token');
    expect(service.seen.map((r) => [r.path, r.authorization])).toEqual([
      ['/user', 'token good-token'],
      ['/user/repos?sort=updated&per_page=100&page=1&affiliation=owner', 'token good-token'],
    ]);
  });

  it('Back on the token screen returns to the application', async () => {
    const { page, baseUrl } = session;
    await page.goto(`${baseUrl}/api/auth/github`);
    await page.getByRole('button', { name: 'Back' }).click();
    await page.waitForURL(`${baseUrl}/`);
    await page.locator('header h1', { hasText: 'Bookmarks' }).waitFor();
  });

  it.each([
    ['a good token', 'good-token', 'Connected to GitHub as octo', 'good-token'],
    // The token stored before stays: it is replaced only by one the service has taken.
    ['a refused token', 'stolen-token', 'Failed to validate GitHub token', 'old-token'],
  ])('takes %s handed over by the token screen and removes the fragment at once', async (_name, token, message, kept) => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'old-token' });
    service.tokens.add('old-token');
    await handOverThroughTokenScreen(page, baseUrl, token);
    await expect.poll(() => toasts(page)).toContain(message);
    expect(page.url()).not.toContain('github_token');
    expect(await storedSecrets(page)).toEqual({ 'quillon-github-token': kept });
    // The stored token is neither read nor checked when one is handed over.
    expect(service.seen.filter((r) => r.path === '/user').map((r) => r.authorization)).toEqual([`token ${token}`]);
    expect(await secretLog(page)).not.toContain('secret_read quillon-github-token');
    await showSyncSection(page);
    await page.getByText(token === 'good-token' ? 'Octo Cat' : 'Back up your bookmarks to a GitHub repository').waitFor();
  });

  it('takes no token from an address the app did not send itself to, and drops its fragment', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'good-token' });
    service.tokens.add('forged-token');
    await openSyncSection(page, baseUrl, {}, '/?from=drop#github_token=forged-token');
    await connected(page).waitFor();
    expect(page.url()).not.toContain('github_token');
    expect(await storedSecrets(page)).toEqual({ 'quillon-github-token': 'good-token' });
    expect(service.seen.map((r) => r.authorization)).not.toContain('token forged-token');
    expect(await toasts(page)).toEqual([]);
  });

  it('with nothing after the "=" only drops the fragment and uses the stored token', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'good-token' });
    await openSyncSection(page, baseUrl, {}, '/#github_token=');
    await connected(page).waitFor();
    expect(page.url()).not.toContain('github_token');
    expect(await toasts(page)).toEqual([]);
  });

  it('removes a refused stored token without a message, keeping the other settings', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'expired-token' });
    await openSyncSection(page, baseUrl, { 'quillon-github-repo': REPO_SETTING, 'quillon-github-autosync': 'true' });
    await page.getByRole('button', { name: 'Connect GitHub' }).waitFor();
    await expect.poll(() => storedSecrets(page)).toEqual({});
    expect(service.seen.map((r) => r.path)).toEqual(['/user']);
    expect(await toasts(page)).toEqual([]);
    expect(await localItem(page, 'quillon-github-repo')).toBe(REPO_SETTING);
  });

  it('leaves the whole sync unloaded when the stored repository is not JSON', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'good-token' });
    await openSyncSection(page, baseUrl, { 'quillon-github-repo': '{not json', 'quillon-github-autosync': 'true' });
    await page.getByRole('button', { name: 'Connect GitHub' }).waitFor();
    expect(service.seen).toEqual([]);
    expect(await storedSecrets(page)).toEqual({ 'quillon-github-token': 'good-token' });
    expect(await localItem(page, 'quillon-github-repo')).toBe('{not json');
  });
});

describe('disconnecting', () => {
  it('forgets the token and the settings at once, leaving the library alone', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'good-token' });
    const library = JSON.stringify([{ id: 'a', title: 'A', url: 'https://a.example/', folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' }]);
    await openSyncSection(page, baseUrl, {
      'quillon-bookmarks': library,
      'quillon-github-repo': REPO_SETTING,
      'quillon-github-autosync': 'true',
      'quillon-github-lastsync': '2026-01-01T00:00:00.000Z',
    });
    await page.getByText('Syncing to octo/bookmarks-backup').waitFor();
    await page.getByRole('button', { name: 'Disconnect' }).click();

    await expect.poll(() => toasts(page)).toContain('Disconnected from GitHub');
    await page.getByRole('button', { name: 'Connect GitHub' }).waitFor();
    expect(await storedSecrets(page)).toEqual({});
    for (const key of ['quillon-github-repo', 'quillon-github-autosync', 'quillon-github-lastsync']) expect(await localItem(page, key)).toBeNull();
    expect(await localItem(page, 'quillon-bookmarks')).toBe(library);
  });

  it('marks no sync done for a push that answers after the disconnect', async () => {
    const { page, baseUrl } = session;
    await installSecretHost(page, { 'quillon-github-token': 'good-token' });
    await openSyncSection(page, baseUrl, { 'quillon-bookmarks': '[]', 'quillon-github-repo': REPO_SETTING });
    await page.getByText('Syncing to octo/bookmarks-backup').waitFor();
    let release!: () => void;
    service.hold = new Promise<void>((done) => (release = done));
    await page.getByRole('button', { name: 'Push to GitHub' }).click();
    await expect.poll(() => service.seen.some((r) => r.path.endsWith('/contents/bookmarks.json'))).toBe(true);
    await withSync(page, (sync) => sync.disconnect());
    const written = page.waitForResponse((r) => r.request().method() === 'PUT');
    release();
    await (await written).finished();
    await expect.poll(() => toasts(page)).toContain('Bookmarks pushed to GitHub');
    expect(await localItem(page, 'quillon-github-lastsync')).toBeNull();
    await page.getByRole('button', { name: 'Connect GitHub' }).waitFor();
  });

  it('drops the outcome of a validation that was under way', async () => {
    const { page, baseUrl } = session;
    let release!: () => void;
    service.hold = new Promise<void>((done) => (release = done));
    await installSecretHost(page);
    await handOverThroughTokenScreen(page, baseUrl, 'good-token');
    await showSyncSection(page);
    await page.getByText('Connecting to GitHub...').waitFor();
    await withSync(page, (sync) => sync.disconnect());
    const answered = page.waitForResponse((r) => r.url() === 'https://api.github.com/user');
    release();
    await (await answered).finished();
    await settle(page);
    await expect.poll(() => toasts(page)).toContain('Disconnected from GitHub');
    expect(service.seen).toHaveLength(1);
    await page.getByRole('button', { name: 'Connect GitHub' }).waitFor();
    expect(await withSync(page, (sync) => [sync.token, sync.user, sync.isLoadingUser])).toEqual([null, null, false]);
    expect(await toasts(page)).not.toContain('Connected to GitHub as octo');
  });
});
