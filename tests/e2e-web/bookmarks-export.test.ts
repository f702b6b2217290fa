import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openWithLibrary, record, search } from './bookmarks-library';
import { exportCsv, exportJsonTree, exportNetscapeHtml } from '../../web/import-export/export-writers';
import type { Bookmark } from '../../web/store';

const exportLibrary: Bookmark[] = [
  record(0, { title: 'Cherry pie', folder: 'Cherry', tags: ['food', 'x'] }),
  record(1, { title: 'say "hi" <b> & more', url: 'https://q.test/?a=1&b=2', folder: 'apple', tags: ['x'] }),
  record(2, { title: 'Große Äpfel', url: 'https://münchen.test/ü', folder: 'Apple / Sub', tags: [] }),
  record(3, { title: 'unsorted one', folder: '', tags: ['x', 'a,b'] }),
  record(4, { title: 'slashes only', folder: ' / ', tags: [] }),
  record(5, { title: 'bad date', folder: 'banana', addedAt: 'yesterday', tags: ['x'] }),
  record(6, { title: 'line\nbreak', folder: 'Unsorted', tags: [] }),
  record(7, { title: 'nested', folder: 'apple/Deep/Deeper', tags: ['other'] }),
];

const FORMATS = [
  { item: 'Export as JSON', file: 'bookmarks.json', type: 'application/json', toast: 'Bookmarks exported as JSON', write: exportJsonTree },
  { item: 'Export as CSV', file: 'bookmarks.csv', type: 'text/csv', toast: 'Bookmarks exported as CSV', write: exportCsv },
  { item: 'Export as HTML', file: 'bookmarks.html', type: 'text/html', toast: 'Bookmarks exported as HTML', write: exportNetscapeHtml },
];

describe('export menu', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
    // Records the content type of every generated file the page hands out.
    await page.addInitScript(() => {
      const original = URL.createObjectURL.bind(URL);
      const types: string[] = [];
      (window as unknown as { blobTypes: string[] }).blobTypes = types;
      URL.createObjectURL = (blob: Blob | MediaSource) => {
        if (blob instanceof Blob) types.push(blob.type);
        return original(blob);
      };
    });
  });
  afterAll(() => session.close());

  const menu = () => page.locator('[data-export-menu]');

  async function exportVia(item: string): Promise<{ name: string; bytes: Buffer }> {
    if (!(await menu().isVisible())) await page.getByRole('button', { name: 'Export', exact: true }).click();
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: item }).click()]);
    const path = await download.path();
    return { name: download.suggestedFilename(), bytes: await readFile(path) };
  }

  it.each<[string, (p: Page) => Promise<void>, Bookmark[]]>([
    ['the whole library when nothing is filtered', async () => {}, exportLibrary],
    [
      'only the bookmarks of a chosen tag',
      async (p) => {
        await p.getByRole('button', { name: 'Filters' }).click();
        await p.locator('[data-filter-panel] button', { hasText: /^x\d+$/ }).click();
      },
      exportLibrary.filter((b) => b.tags.includes('x')),
    ],
    ['an empty shown list', (p) => search(p, 'matches nothing'), []],
  ])('downloads %s, byte for byte what the writers give', async (_, narrow, expected) => {
    await openWithLibrary(page, session.baseUrl, exportLibrary);
    await narrow(page);
    for (const format of FORMATS) {
      const { name, bytes } = await exportVia(format.item);
      expect(name).toBe(format.file);
      expect(bytes.equals(Buffer.from(format.write(expected), 'utf8')), format.file).toBe(true);
      await page.getByText(format.toast).first().waitFor();
      expect(await menu().count()).toBe(0);
    }
    const types = await page.evaluate(() => (window as unknown as { blobTypes: string[] }).blobTypes);
    expect(types).toEqual(FORMATS.map((f) => f.type));
  });

  it('writes titles a spreadsheet would run as formulas as texts', async () => {
    const formulas = ['=1+1', '=HYPERLINK("https://evil.example/","click me")', "=cmd|' /C calc'!A0"];
    await openWithLibrary(page, session.baseUrl, formulas.map((title, i) => record(i, { title })));
    const { bytes } = await exportVia('Export as CSV');
    // The title cell of each line, its quotes undone as a spreadsheet reads them.
    const titles = bytes
      .toString('utf8')
      .split('\n')
      .slice(1)
      .map((line) => /^"((?:[^"]|"")*)",/.exec(line)?.[1].replaceAll('""', '"'));
    expect(titles).toEqual(formulas.map((title) => `'${title}`));
  });

  it('keeps the menu open on a press elsewhere and closes it on its button', async () => {
    await openWithLibrary(page, session.baseUrl, exportLibrary);
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await menu().waitFor();
    await page.getByPlaceholder('Search bookmarks by title, URL, or tag...').click();
    await page.keyboard.press('Escape');
    await page.mouse.click(600, 600);
    expect(await menu().isVisible()).toBe(true);
    expect(await page.getByRole('menuitem', { name: /^Export as/ }).allTextContents()).toEqual(FORMATS.map((f) => f.item));
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    expect(await menu().count()).toBe(0);
  });
});
