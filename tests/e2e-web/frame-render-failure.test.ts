import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { localItem, seedOrigin, withStore } from './store-page';
import { REPO_SETTING, bookmark, installSecretHost, routeService } from './sync-page';

let session: Session;
const library = JSON.stringify([bookmark('kept-1'), bookmark('kept-2', { folder: 'Deep/Down' })]);
const folders = JSON.stringify(['Reading', 'Deep', 'Deep/Down']);

beforeEach(async () => {
  session = await openSession();
  await routeService(session.page);
  await installSecretHost(session.page, { 'quillon-github-token': 'good-token' });
  // An engine call the sync section makes while drawing a time over a week old, made to throw.
  await session.page.addInitScript(() => {
    Date.prototype.toLocaleDateString = () => {
      throw new RangeError('no date formats in this engine');
    };
  });
});
afterEach(() => session.close());

describe('a page that throws while it is drawn', () => {
  it('shows a message with a reload in its place, keeps the sidebar and leaves the library stored as it was', async () => {
    const { page, baseUrl } = session;
    const settings = { 'quillon-github-repo': REPO_SETTING, 'quillon-github-lastsync': '2020-01-01T00:00:00.000Z' };
    await seedOrigin(page, baseUrl, { local: { ...settings, 'quillon-bookmarks': library, 'quillon-folders': folders } });
    await page.goto(baseUrl + '/');
    await page.getByText('Page kept-1').first().waitFor();
    // A change just made, perhaps not yet written, must reach storage all the same.
    await withStore(page, (s, b) => s.addBookmarks([b]), bookmark('added'));
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
    await page.getByRole('tab', { name: 'GitHub' }).click();
    const failure = page.locator('[data-slot="render-failure"]');
    await failure.getByText('Something went wrong').waitFor();
    expect(await failure.textContent()).toContain('Your library is unchanged and saved.');
    expect(await withStore(page, (s) => s.bookmarks.length, null)).toBe(3);

    // The sidebar leads on to a page that draws.
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Bookmarks' }).click();
    await page.getByText('Page kept-1').first().waitFor();
    expect(await failure.count()).toBe(0);

    // The Settings page opens again on the tab it showed last.
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
    await failure.waitFor();
    await Promise.all([page.waitForEvent('load'), failure.getByRole('button', { name: 'Reload page' }).click()]);
    await page.getByText('Page kept-1').first().waitFor();
    expect(JSON.parse((await localItem(page, 'quillon-bookmarks'))!)).toEqual([...JSON.parse(library), bookmark('added')]);
    expect(JSON.parse((await localItem(page, 'quillon-folders'))!)).toEqual(JSON.parse(folders));
    expect(await withStore(page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null)).toEqual(['kept-1', 'kept-2', 'added']);
  });
});
