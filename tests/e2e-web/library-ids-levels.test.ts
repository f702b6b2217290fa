import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { DEEPSEEK, fakeProvider, openDialog, pressOrganize, setKey, toasts } from './ai-fake-provider';
import { record } from './bookmarks-library';
import { sidebar } from './frame-helpers';
import { bookmarkRow, downloadFromTree, drag, folderRow, libraryOf, openTree, paneRows, toggle } from './folder-tree-helpers';
import { OWN_FIXTURES, chooseFile, notified, openImportPage } from './import-page-helpers';
import { withStore } from './store-page';
import { exportJsonTree, exportNetscapeHtml } from '../../web/import-export/export-writers';
import type { Bookmark } from '../../web/store';

const A = 'https://a.test/';
const C = 'https://c.test/';
const FIRST = JSON.stringify([
  { id: '1', url: A, title: 'A one', folder: 'One' },
  { id: '2', url: A, title: 'A two', folder: 'One' },
]);
const SECOND = JSON.stringify([{ id: '2', url: C, title: 'C', folder: 'Two' }]);

const library = (page: Page): Promise<Bookmark[]> => withStore(page, (store) => store.bookmarks, null);
const toastText = (page: Page, text: string) => page.locator('[data-sonner-toast]', { hasText: text }).first().waitFor();

async function openFolders(page: Page): Promise<void> {
  await sidebar(page).getByRole('button', { name: 'Folders', exact: true }).click();
  await page.locator('[data-tree-total]').waitFor();
}

describe('one id a bookmark and one folder a name, in the built page', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());

  /** Imports the two JSON files that both use the id "2"; answers the library. */
  async function importSharingIds(): Promise<Bookmark[]> {
    await openImportPage(page, session.baseUrl);
    await chooseFile(page, 'first.json', FIRST, 'application/json');
    await notified(page, 'Successfully imported 2 bookmarks');
    await chooseFile(page, 'second.json', SECOND, 'application/json');
    await expect.poll(async () => (await library(page)).length).toBe(3);
    return library(page);
  }

  it('keeps both records of two imports that share an id, draws both rows, and a drag of one keeps the other', async () => {
    const records = await importSharingIds();
    expect(records.map((b) => [b.url, b.folder])).toEqual([
      [A, 'One'],
      [A, 'One'],
      [C, 'Two'],
    ]);
    const [one, two, c] = records;
    expect([one.id, two.id]).toEqual(['1', '2']);
    expect(new Set(records.map((b) => b.id)).size).toBe(3);

    await openFolders(page);
    await toggle(page, 'One');
    await toggle(page, 'Two');
    await expect.poll(() => paneRows(page)).toEqual(['One/', '1', '2', 'Two/', c.id]);
    await drag(page, bookmarkRow(page, c.id), folderRow(page, 'One'), 0.1);
    await expect.poll(async () => (await libraryOf(page)).bookmarks.find((b) => b.id === c.id)?.folder).toBe('One');
    expect((await library(page)).map((b) => [b.id, b.url, b.folder])).toEqual([
      ['1', A, 'One'],
      ['2', A, 'One'],
      [c.id, C, 'One'],
    ]);
    await expect.poll(() => paneRows(page)).toEqual(['One/', '1', '2', c.id, 'Two/']);
  });

  it('merges the copies of those imports, keeping the other address and counting one', async () => {
    await importSharingIds();
    await setKey(page, 'sk-test-0123456789');
    await fakeProvider(page, DEEPSEEK, { answer: '{"results":[]}' });
    await openFolders(page);
    await openDialog(page);
    await page.getByRole('alertdialog').getByRole('checkbox', { name: /Merge duplicate bookmarks/ }).click();
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toContain('success: Merged 1 duplicate bookmarks');
    expect((await library(page)).map((b) => [b.id, b.url])).toEqual([
      ['1', A],
      [expect.any(String), C],
    ]);
  });

  it('draws a browser folder holding links and a subfolder once, New Folder and "+" reach it, and exports keep their bytes', async () => {
    await openImportPage(page, session.baseUrl);
    await chooseFile(page, 'bookmarks.html', await readFile(OWN_FIXTURES + 'browser-export.html'));
    await notified(page, 'Successfully imported');
    const records = await library(page);
    const ids = (folder: string) => records.filter((b) => b.folder === folder).map((b) => b.id);
    await openFolders(page);
    await toggle(page, 'Reading');
    await toggle(page, 'Reading/Deep, and  deeper');
    await expect.poll(() => paneRows(page)).toEqual(['Reading/', 'Reading/Deep, and  deeper/', ...ids('Reading / Deep, and  deeper'), ...ids('Reading'), ...ids('')]);

    await page.getByRole('button', { name: 'New Folder' }).click();
    await page.getByPlaceholder('e.g. Work/Projects').fill('Reading / Podcasts');
    await page.getByRole('button', { name: 'Create' }).click();
    await toastText(page, 'Folder "Reading/Podcasts" created');
    await folderRow(page, 'Reading').hover();
    await page.locator('[data-pane="a"]').getByRole('button', { name: 'New subfolder in Reading', exact: true }).click();
    await page.getByPlaceholder('Folder name').fill('Podcasts');
    await page.getByRole('button', { name: 'Create' }).click();
    await expect.poll(() => paneRows(page)).toEqual([
      'Reading/',
      'Reading/Deep, and  deeper/',
      ...ids('Reading / Deep, and  deeper'),
      'Reading/Podcasts/',
      ...ids('Reading'),
      ...ids(''),
    ]);
    expect((await libraryOf(page)).folders).toEqual(['Reading', 'Reading / Deep, and  deeper', 'Reading/Podcasts']);

    // The files written from the tree are those the writers make of the library as imported.
    expect((await downloadFromTree(page, 'Export as JSON')).bytes.equals(Buffer.from(exportJsonTree(records), 'utf8'))).toBe(true);
    expect((await downloadFromTree(page, 'Export as HTML')).bytes.equals(Buffer.from(exportNetscapeHtml(records), 'utf8'))).toBe(true);
  });

  it('moves a folder written "A / B" as one written "A/B"', async () => {
    const bookmarks = [record(0, { folder: 'A / B' }), record(1, { folder: 'X/Y' }), record(2, { folder: 'X / Y / deep' })];
    await openTree(page, session.baseUrl, bookmarks, ['A', 'A / B', 'X', 'X/Y', 'C']);
    await toggle(page, 'A');
    await toggle(page, 'X');
    await drag(page, folderRow(page, 'A/B'), folderRow(page, 'C'));
    // The folder that only a record named was added to the list at start, as it stands.
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['A', 'X', 'X/Y', 'C', 'C/B', 'X / Y / deep']);
    await drag(page, folderRow(page, 'X/Y'), folderRow(page, 'C'));
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['A', 'X', 'C', 'C/B', 'C/Y', 'C/Y/deep']);
    expect((await libraryOf(page)).bookmarks.map((b) => b.folder)).toEqual(['C/B', 'C/Y', 'C/Y/deep']);
  });
});
