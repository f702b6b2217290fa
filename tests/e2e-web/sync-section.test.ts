import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { localItem, withStore } from './store-page';
import { API, REPO_SETTING, bookmark, installSecretHost, openSyncSection, routeService, settle, toasts, withSync, type FakeService } from './sync-page';

let session: Session;
let service: FakeService;

const local = [bookmark('local-1', { folder: 'Kept/Only/Here' }), bookmark('local-2', { title: 'Ünïcödé “quotes” 東京 🚇' })];
const ids = () => withStore(session.page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null);

beforeEach(async () => {
  session = await openSession();
  service = await routeService(session.page);
  await installSecretHost(session.page, { 'quillon-github-token': 'good-token' });
});
afterEach(() => session.close());

async function openConnected(withRepo = true) {
  const { page, baseUrl } = session;
  const items: Record<string, string> = { 'quillon-bookmarks': JSON.stringify(local), 'quillon-folders': JSON.stringify(['Empty folder']) };
  if (withRepo) items['quillon-github-repo'] = REPO_SETTING;
  await openSyncSection(page, baseUrl, items);
  await page.getByText('Octo Cat').waitFor();
}

describe('pull', () => {
  it('asks first: Cancel changes nothing, Pull and Replace replaces library and folders', async () => {
    const { page } = session;
    service.file = { text: JSON.stringify([bookmark('r1', { folder: 'Remote' }), bookmark('r2', { folder: '' }), { id: 7, url: 'dropped' }], null, 2), sha: 'sha-1' };
    await openConnected();

    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Pull bookmarks from GitHub?').waitFor();
    expect(await dialog.textContent()).toContain('This will replace all your local bookmarks with the version stored in octo/bookmarks-backup. This action cannot be undone.');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'hidden' });
    expect(service.seen.some((r) => r.path.includes('/contents/'))).toBe(false);
    expect(await ids()).toEqual(['local-1', 'local-2']);

    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    await page.getByRole('button', { name: 'Pull and Replace' }).click();
    await expect.poll(() => toasts(page)).toContain('Pulled 2 bookmarks from GitHub');
    await dialog.waitFor({ state: 'hidden' });
    expect(await ids()).toEqual(['r1', 'r2']);
    expect(await withStore(page, (s) => s.folders, null)).toEqual(['Remote']);
    await page.getByText('Last synced just now').waitFor();
    expect(await localItem(page, 'quillon-github-lastsync')).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it.each([
    ['a corrupted file', { text: '{"folders": {"Reading": []}}', sha: 's' }, 'Failed to parse bookmarks.json. The file may be corrupted.'],
    ['no file', null, null],
  ])('of %s leaves the library as it was', async (_name, file, error) => {
    const { page } = session;
    service.file = file;
    await openConnected();
    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    await page.getByRole('button', { name: 'Pull and Replace' }).click();
    await expect.poll(() => toasts(page)).toContain(error === null ? 'No bookmarks.json found in the repository' : `Pull failed: ${error}`);
    if (error !== null) await page.getByText(error, { exact: true }).waitFor();
    expect(await ids()).toEqual(['local-1', 'local-2']);
    expect(await withStore(page, (s) => s.folders, null)).toEqual(['Empty folder', 'Kept/Only/Here', 'Reading']);
    expect(await page.getByRole('button', { name: 'Push to GitHub' }).isEnabled()).toBe(true);
  });
});

describe('push by hand', () => {
  it('writes the library once for a double press, non-ASCII titles intact, and shows the time', async () => {
    const { page } = session;
    await openConnected();
    let release!: () => void;
    service.hold = new Promise<void>((done) => (release = done));
    const button = page.getByRole('button', { name: 'Push to GitHub' });
    await button.click();
    await page.getByText('Syncing...').waitFor();
    expect(await button.isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Pull from GitHub' }).isDisabled()).toBe(true);
    // A second push while one runs ends at once, without a message.
    await withSync(page, (sync) => void sync.push());
    release();
    service.hold = null;
    await expect.poll(() => toasts(page)).toContain('Bookmarks pushed to GitHub');
    await page.getByText('Last synced just now').waitFor();
    expect(service.puts()).toHaveLength(1);
    expect((await toasts(page)).filter((t) => t !== 'Bookmarks pushed to GitHub')).toEqual([]);
    expect(JSON.parse(service.file!.text)).toEqual(local);
    expect(service.file!.text).toBe(JSON.stringify(local, null, 2));
  });
});

describe('choosing a repository', () => {
  it('searches, chooses, and creates one with a trimmed name', async () => {
    const { page } = session;
    await openConnected(false);
    await page.getByText('Select a repository to sync').waitFor();
    await page.getByRole('combobox').click();
    const search = page.getByPlaceholder('Search repositories...');
    await expect.poll(() => search.evaluate((e) => e === document.activeElement)).toBe(true);
    await search.fill('LIVE');
    expect(await page.getByRole('option').allTextContents()).toEqual(['octo/bookmarks-backup']);
    await search.fill('zzz');
    await page.getByText('No repositories found').waitFor();
    await search.fill('');
    await page.getByRole('option', { name: 'octo/dotfiles' }).click();
    await page.getByText('Syncing to octo/dotfiles').waitFor();
    expect(await localItem(page, 'quillon-github-repo')).toBe('{"owner":"octo","name":"dotfiles","fullName":"octo/dotfiles"}');

    await page.getByRole('combobox').click();
    await page.getByText('Create new repository').click();
    const name = page.getByLabel('Repository name');
    expect(await name.inputValue()).toBe('my-bookmarks');
    await name.fill('  links  ');
    await page.getByRole('button', { name: 'Create' }).click();
    await expect.poll(() => toasts(page)).toContain('Repository "octo/links" created');
    await page.getByText('Syncing to octo/links').waitFor();
    const created = service.seen.find((r) => r.method === 'POST')!;
    expect(created.body).toEqual({ name: 'links', private: true, description: 'Bookmarks synced from Quillon Bookmark Manager', auto_init: true });
    expect(service.seen.filter((r) => r.path.startsWith('/user/repos?')).length).toBe(2);
  });

  it('keeps a repository chosen while a creation was under way', async () => {
    const { page } = session;
    await openConnected(false);
    await page.getByText('Select a repository to sync').waitFor();
    await page.getByRole('combobox').click();
    await page.getByText('Create new repository').click();
    await page.getByLabel('Repository name').fill('links');
    let release!: () => void;
    service.hold = new Promise<void>((done) => (release = done));
    await page.getByRole('button', { name: 'Create' }).click();
    await expect.poll(() => service.seen.some((r) => r.method === 'POST')).toBe(true);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('combobox').click();
    await page.getByRole('option', { name: 'octo/dotfiles' }).click();
    await page.getByText('Syncing to octo/dotfiles').waitFor();
    release();
    service.hold = null;
    await expect.poll(() => toasts(page)).toContain('Repository "octo/links" created');
    expect(await page.getByText('Syncing to octo/dotfiles').count()).toBe(1);
    expect(await localItem(page, 'quillon-github-repo')).toBe('{"owner":"octo","name":"dotfiles","fullName":"octo/dotfiles"}');
  });

  it('shows the listing asked for last when an older one answers after it', async () => {
    const { page } = session;
    let release!: () => void;
    const held = new Promise<void>((done) => (release = done));
    let first = true;
    let heldUrl = '';
    await page.route(`${API}/user/repos?**`, async (route) => {
      if (!first || route.request().method() !== 'GET') return route.fallback();
      first = false;
      heldUrl = route.request().url();
      // The service's answer as it stood when asked.
      const body = JSON.stringify(service.repos);
      await held;
      await route.fulfill({ status: 200, headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' }, body });
    });
    await openConnected(false);
    await expect.poll(() => heldUrl).not.toBe('');

    await page.getByRole('combobox').click();
    await page.getByText('Create new repository').click();
    await page.getByLabel('Repository name').fill('links');
    await page.getByRole('button', { name: 'Create' }).click();
    await expect.poll(() => toasts(page)).toContain('Repository "octo/links" created');

    // The older listing, made before "links" existed, answers now.
    release();
    await expect
      .poll(() => page.evaluate((url) => performance.getEntriesByName(url).some((e) => (e as PerformanceResourceTiming).responseEnd > 0), heldUrl))
      .toBe(true);
    await settle(page);
    const trigger = page.getByRole('combobox');
    expect(await trigger.locator('svg.lucide-lock').count()).toBe(1);
    await trigger.click();
    expect(await page.getByRole('option').allTextContents()).toEqual(['octo/links', 'octo/bookmarks-backup', 'octo/dotfiles']);
  });
});

describe('a success reply that is not what the page reads', () => {
  const json = { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' };

  it('a listing holding null: the listing fails with its own text and the section still works', async () => {
    const { page } = session;
    await page.route(`${API}/user/repos?**`, (route) => route.fulfill({ status: 200, headers: json, body: '[null]' }));
    await openConnected();
    await expect.poll(() => toasts(page)).toContain('Failed to list repositories');
    await page.getByRole('combobox').click();
    await page.getByText('No repositories available').waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Pull from GitHub' }).waitFor();
    expect(await ids()).toEqual(['local-1', 'local-2']);
  });

  it.each([
    ['a link', { type: 'symlink', sha: 'sha-1', target: 'elsewhere.json', content: '' }],
    ['null', null],
  ])('contents naming %s: the pull fails with its own text and leaves the library', async (_name, body) => {
    const { page } = session;
    await page.route(`${API}/repos/octo/bookmarks-backup/contents/bookmarks.json`, (route) =>
      route.request().method() === 'GET' ? route.fulfill({ status: 200, headers: json, body: JSON.stringify(body) }) : route.fallback(),
    );
    await openConnected();
    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    await page.getByRole('button', { name: 'Pull and Replace' }).click();
    await expect.poll(() => toasts(page)).toContain('Pull failed: Failed to get file content: the path names a folder, not a file');
    expect(await ids()).toEqual(['local-1', 'local-2']);
    await page.getByRole('button', { name: 'Push to GitHub' }).click();
    await expect.poll(() => toasts(page)).toContain('Push failed: Failed to get file content: the path names a folder, not a file');
  });
});
