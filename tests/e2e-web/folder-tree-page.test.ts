import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { record } from './bookmarks-library';
import { SEARCH_PLACEHOLDER, downloadFromTree, folderRow, libraryOf, openTree, paneRows, toggle } from './folder-tree-helpers';
import { withStore } from './store-page';
import { exportCsv, exportJsonTree, exportNetscapeHtml } from '../../web/import-export/export-writers';
import type { Bookmark } from '../../web/store';

const total = (page: Page) => page.locator('[data-tree-total]').textContent();
const search = (page: Page, text: string) => page.getByPlaceholder(SEARCH_PLACEHOLDER).fill(text);
const toastText = (page: Page, text: string) => page.locator('[data-sonner-toast]', { hasText: text }).first().waitFor();

describe('Folder Tree page', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());

  const download = (label: string) => downloadFromTree(page, label);

  it('shows an empty library as a zero total and an empty pane, and still exports a file', async () => {
    await openTree(page, session.baseUrl, [], []);
    expect(await total(page)).toBe('0 total bookmarks');
    expect(await paneRows(page)).toEqual([]);
    const { name, bytes } = await download('Export as JSON');
    expect(name).toBe('all-bookmarks.json');
    expect(bytes.toString('utf8')).toBe(exportJsonTree([]));
    await toastText(page, 'All bookmarks exported as JSON');
    expect(await page.locator('[data-export-menu]').count()).toBe(0);
  });

  const library: Bookmark[] = [
    record(0, { title: 'alpha only', folder: 'A' }),
    record(1, { title: 'needle one', folder: 'A/B', tags: ['t1', 't2', 't3', 't4', 't5'] }),
    record(2, { title: 'plain sibling "q" <x>', folder: 'A/B' }),
    record(3, { title: 'loose', folder: '' }),
    record(4, { title: 'other', folder: 'C', tags: ['NEEDLE tag'] }),
    record(5, { title: 'git hub', folder: 'C' }),
    record(6, { title: 'github', folder: 'D' }),
  ];
  const FOLDERS = ['A', 'A/B', 'C', 'D', 'Empty'];

  it('keeps the folders that hold a match, with all their bookmarks, and exports exactly those', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await search(page, 'needle');
    await expect.poll(() => total(page)).toBe('4 total bookmarks');
    expect(await paneRows(page)).toEqual(['A/', 'C/']);
    // A holds no match of its own, so it shows none of its bookmarks; B shows all of its.
    await toggle(page, 'A');
    await toggle(page, 'A/B');
    expect(await paneRows(page)).toEqual(['A/', 'A/B/', 'id-1', 'id-2', 'C/']);
    const shown = [library[1], library[2], library[4], library[5]];
    for (const [label, file, write] of [
      ['Export as JSON', 'all-bookmarks.json', exportJsonTree],
      ['Export as CSV', 'all-bookmarks.csv', exportCsv],
      ['Export as HTML', 'all-bookmarks.html', exportNetscapeHtml],
    ] as const) {
      const { name, bytes } = await download(label);
      expect(name).toBe(file);
      expect(bytes.equals(Buffer.from(write(shown), 'utf8')), file).toBe(true);
      await toastText(page, `All bookmarks exported as ${label.slice(-4).trim()}`);
    }
  });

  it.each([
    ['a trailing blank, matching "git hub" and not "github"', 'git ', '2 total bookmarks', ['C/']],
    ['nothing matching: the whole tree', 'zzz', '7 total bookmarks', ['A/', 'C/', 'D/', 'Empty/', 'id-3']],
    ['blanks only: the whole tree', '   ', '7 total bookmarks', ['A/', 'C/', 'D/', 'Empty/', 'id-3']],
  ])('searches with %s', async (_, text, count, rows) => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await search(page, text);
    await expect.poll(() => total(page)).toBe(count);
    expect(await paneRows(page)).toEqual(rows);
  });

  it('shows two tags and a count of the rest, and no badges without tags', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await toggle(page, 'A');
    await toggle(page, 'A/B');
    const badges = (id: string) => page.locator(`[data-bookmark-row="${id}"] [class*="text-[10px]"]`).allTextContents();
    await expect.poll(() => badges('id-1')).toEqual(['t1', 't2', '+3']);
    expect(await badges('id-2')).toEqual([]);
  });

  it('opens a bookmark’s link in a new window on a plain click, without starting a drag', async () => {
    await openTree(page, session.baseUrl, [record(0, { folder: '', url: 'https://linked.test/page' })], []);
    await session.context.route('https://linked.test/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>linked</title>' }));
    const [opened] = await Promise.all([
      session.context.waitForEvent('page'),
      page.locator('[data-bookmark-row="id-0"] a').click(),
    ]);
    await opened.waitForLoadState();
    expect(opened.url()).toBe('https://linked.test/page');
    expect(await opened.evaluate(() => [window.opener, document.referrer])).toEqual([null, '']);
    await opened.close();
    expect(await page.locator('[data-drag-card]').count()).toBe(0);
  });

  it('creates a folder with New Folder, opens its levels in every pane and reports it', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await page.getByRole('button', { name: 'Split View' }).click();
    await page.getByRole('button', { name: 'New Folder' }).click();
    const field = page.getByPlaceholder('e.g. Work/Projects');
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await field.fill('   ');
    expect(await page.getByRole('button', { name: 'Create' }).isDisabled()).toBe(true);
    await field.press('Enter');
    expect(await field.isVisible()).toBe(true);
    await field.fill('  Work/Projects ');
    await field.press('Enter');
    await toastText(page, 'Folder "Work/Projects" created');
    await expect.poll(() => field.count()).toBe(0);
    expect((await libraryOf(page)).folders).toEqual([...FOLDERS, 'Work/Projects']);
    for (const pane of ['a', 'b']) expect((await paneRows(page, pane)).slice(-3)).toEqual(['Work/', 'Work/Projects/', 'id-3']);
    // The name is emptied for the next folder.
    await page.getByRole('button', { name: 'New Folder' }).click();
    expect(await page.getByPlaceholder('e.g. Work/Projects').inputValue()).toBe('');
  });

  it('keeps a typed name when the New Folder popover is closed without creating', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await page.getByRole('button', { name: 'New Folder' }).click();
    await page.getByPlaceholder('e.g. Work/Projects').fill('Half typed');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByPlaceholder('e.g. Work/Projects').count()).toBe(0);
    await page.getByRole('button', { name: 'New Folder' }).click();
    expect(await page.getByPlaceholder('e.g. Work/Projects').inputValue()).toBe('Half typed');
  });

  it('creates a subfolder from a row, opening its levels in that pane alone', async () => {
    await openTree(page, session.baseUrl, [record(0, { folder: 'Work / Projects' })], []);
    await page.getByRole('button', { name: 'Split View' }).click();
    await folderRow(page, 'Work', 'a').hover();
    const plus = page.locator('[data-pane="a"]').getByRole('button', { name: 'New subfolder in Work', exact: true });
    await plus.click();
    const field = page.getByPlaceholder('Folder name');
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await field.fill(' ');
    expect(await page.getByRole('button', { name: 'Create' }).isDisabled()).toBe(true);
    await page.keyboard.press('Escape');

    await toggle(page, 'Work', 'a');
    await folderRow(page, 'Work/Projects', 'a').hover();
    await page.locator('[data-pane="a"]').getByRole('button', { name: 'New subfolder in Projects', exact: true }).click();
    await page.getByPlaceholder('Folder name').fill('2024');
    await page.getByRole('button', { name: 'Create' }).click();
    await toastText(page, 'Folder "Work/Projects/2024" created');
    expect((await libraryOf(page)).folders).toEqual(['Work / Projects', 'Work/Projects/2024']);
    await expect.poll(() => paneRows(page, 'a')).toEqual(['Work/', 'Work/Projects/', 'Work/Projects/2024/', 'id-0']);
    expect(await paneRows(page, 'b')).toEqual(['Work/']);
  });

  it.each([
    ['subfolder', 'Folder name', 'Work/'],
    ['New Folder', 'e.g. Work/Projects', ''],
  ])('closes the %s popover after Enter creates a folder, each time', async (kind, placeholder, parent) => {
    await openTree(page, session.baseUrl, [record(0, { folder: 'Work' })], ['Work']);
    const trigger =
      kind === 'subfolder'
        ? folderRow(page, 'Work').getByRole('button', { name: 'New subfolder in Work', exact: true })
        : page.getByRole('button', { name: 'New Folder' });
    const field = page.getByPlaceholder(placeholder);
    for (const name of ['One', 'Two']) {
      await folderRow(page, 'Work').hover();
      await trigger.click();
      await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
      await field.fill(name);
      await field.press('Enter');
      await toastText(page, `Folder "${parent}${name}" created`);
      await expect.poll(() => field.count()).toBe(0);
      expect(await trigger.getAttribute('data-popup-open')).toBeNull();
    }
    expect((await libraryOf(page)).folders).toEqual(['Work', `${parent}One`, `${parent}Two`]);
  });

  it('copies the open folders of pane "a" into pane "b" once, then lets each pane keep its own', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    await toggle(page, 'A');
    await page.getByRole('button', { name: 'Split View' }).click();
    await expect.poll(() => paneRows(page, 'b')).toEqual(['A/', 'A/B/', 'id-0', 'C/', 'D/', 'Empty/', 'id-3']);
    await toggle(page, 'A', 'b');
    expect(await paneRows(page, 'a')).toEqual(['A/', 'A/B/', 'id-0', 'C/', 'D/', 'Empty/', 'id-3']);
    expect(await paneRows(page, 'b')).toEqual(['A/', 'C/', 'D/', 'Empty/', 'id-3']);
    await page.getByRole('button', { name: 'Split View' }).click();
    await expect.poll(() => page.locator('[data-pane="b"]').count()).toBe(0);
    await toggle(page, 'C', 'a');
    await page.getByRole('button', { name: 'Split View' }).click();
    await expect.poll(() => paneRows(page, 'b')).toEqual(['A/', 'C/', 'D/', 'Empty/', 'id-3']);
  });

  it('shows the progress line and bar only while an AI run is under way', async () => {
    await openTree(page, session.baseUrl, library, FOLDERS);
    const line = page.locator('[data-organizing-progress]');
    expect(await line.count()).toBe(0);
    await withStore(page, (s) => {
      s.setOrganizingCurrent(3);
      s.setOrganizingTotal(12);
      s.setOrganizingProgress(25);
      s.setIsOrganizing(true);
    }, null);
    await line.waitFor();
    expect(await line.textContent()).toBe('Organizing with AI...3 of 12 (25%)');
    await withStore(page, (s) => s.setIsOrganizing(false), null);
    await expect.poll(() => line.count()).toBe(0);
  });

  it('tells why the address of a row that the desktop is not handed was not opened, and stays on the page', async () => {
    await openTree(page, session.baseUrl, [record(0, { title: 'a file', url: 'file:///etc/passwd', folder: '' })], []);
    const before = page.url();
    await page.locator('[data-row-title]', { hasText: 'a file' }).click();
    await toastText(page, 'it is not a web, mail or phone address');
    expect(page.url()).toBe(before);
  });
});
