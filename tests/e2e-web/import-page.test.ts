import { readFile } from 'node:fs/promises';
import { afterAll, afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { HEAVY_TEST_MS, HEAVY_WAIT_MS } from './support/limits';
import {
  OWN_FIXTURES,
  SHARED_FIXTURES,
  SHARED_PRESENT,
  SHARED_SKIPPED,
  browserFile,
  chooseFile,
  dropFiles,
  notified,
  openImportPage,
  servePages,
  storedBookmarks,
} from './import-page-helpers';
import { sidebar } from './frame-helpers';

describe('Import page, files', () => {
  let session: Session;
  beforeEach(async () => {
    session = await openSession();
  });
  afterEach(() => session.close());

  const chosenFiles = [
    { label: 'the project\'s own browser export', path: OWN_FIXTURES + 'browser-export.html', count: 5, run: true },
    { label: `a shared browser export${SHARED_SKIPPED}`, path: SHARED_FIXTURES + 'shaarli/chromium_nested.htm', count: 18, run: SHARED_PRESENT },
  ];
  for (const { label, path, count, run } of chosenFiles) (run ? it : it.skip)(`imports ${label}, then finds every bookmark of the same file a duplicate`, async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    await expect.poll(() => page.getByTestId('empty-hint').isVisible()).toBe(true);
    await expect.poll(() => page.locator('#replace-existing').count()).toBe(0);
    const file = await readFile(path);
    await chooseFile(page, 'BOOKMARKS.HTML', file);
    await notified(page, `Successfully imported ${count} bookmarks`);
    await expect.poll(async () => (await storedBookmarks(page)).length).toBe(count);
    const card = page.getByTestId('file-result');
    expect(await card.textContent()).toContain(`${count} new bookmarks added`);
    expect(await page.getByTestId('empty-hint').count()).toBe(0);
    expect(await page.getByText(`Keep existing ${count} bookmarks and add new ones (duplicates will be skipped).`).count()).toBe(1);

    await chooseFile(page, 'BOOKMARKS.HTML', file);
    await notified(page, 'Successfully imported 0 bookmarks');
    await expect.poll(() => card.textContent()).toContain(`0 new bookmarks added, ${count} duplicates skipped`);
    expect((await storedBookmarks(page)).length).toBe(count);

    await page.getByRole('button', { name: 'View Your Bookmarks' }).click();
    await page.getByRole('heading', { level: 1, name: 'Bookmarks' }).waitFor();
  });

  it('refuses a file of another kind', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    await chooseFile(page, 'bookmarks.txt', browserFile([{ url: 'https://a.test/', title: 'A' }]), 'text/plain');
    await notified(page, 'Please upload an HTML or JSON bookmark file');
    expect(await storedBookmarks(page)).toEqual([]);
  });

  it('imports the first dropped file only and lights the zone while dragging', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const zone = page.getByTestId('drop-zone');
    await zone.dispatchEvent('dragover', { dataTransfer: await page.evaluateHandle(() => new DataTransfer()) });
    await expect.poll(() => zone.textContent()).toContain('Drop your file here');
    await zone.dispatchEvent('dragleave');
    await expect.poll(() => zone.textContent()).toContain('Drop bookmark file here or click to browse');
    await dropFiles(page, [
      { name: 'first.html', content: browserFile([{ url: 'https://first.test/', title: 'First' }]) },
      { name: 'second.html', content: browserFile([{ url: 'https://second.test/', title: 'Second' }]) },
    ]);
    await notified(page, 'Successfully imported 1 bookmarks');
    expect((await storedBookmarks(page)).map((b) => b.url)).toEqual(['https://first.test/']);
  });

  it('replaces the library when asked, bringing only the file’s folders', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl, {
      bookmarks: [{ title: 'Old', url: 'https://old.test/', folder: 'Kept?' }],
      folders: ['Kept?', 'Empty'],
    });
    await page.getByText('Replace existing bookmarks').click();
    await page.getByText('This will delete all current bookmarks and replace them with the imported ones.').waitFor();
    // Every value the stored list takes on the way: the old library until the new one is in its place.
    await page.evaluate(() => {
      const seen: (string | null)[] = [];
      const { setItem, removeItem } = Storage.prototype;
      Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
        if (key === 'quillon-bookmarks') seen.push(value);
        setItem.call(this, key, value);
      };
      Storage.prototype.removeItem = function (this: Storage, key: string) {
        if (key === 'quillon-bookmarks') seen.push(null);
        removeItem.call(this, key);
      };
      Object.assign(window, { __storedOnTheWay: seen });
    });
    await chooseFile(page, 'export.Json', JSON.stringify([{ url: 'https://new.test/', folder: 'New' }]), 'application/json');
    await notified(page, 'Replaced with 1 bookmarks');
    await expect.poll(async () => (await storedBookmarks(page)).map((b) => b.url)).toEqual(['https://new.test/']);
    const onTheWay = await page.evaluate(() => (window as unknown as { __storedOnTheWay: (string | null)[] }).__storedOnTheWay);
    expect(onTheWay.map((text) => (text === null ? null : (JSON.parse(text) as { url: string }[]).map((b) => b.url)))).toEqual([['https://new.test/']]);
    expect(await page.evaluate(() => localStorage.getItem('quillon-folders'))).toBe('["New"]');
    expect(await page.getByTestId('file-result').textContent()).toContain('1 bookmarks imported (replaced existing)');
  });

  it('shows twelve folder chips and how many more', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const links = Array.from({ length: 15 }, (_, i) => ({ url: `https://f${i}.test/`, title: `L${i}`, folder: `Folder ${i}` }));
    await chooseFile(page, 'many.html', browserFile([{ url: 'https://loose.test/', title: 'Loose' }, ...links]));
    await notified(page, 'Successfully imported 16 bookmarks');
    const chips = await page.getByTestId('folder-chips').locator('li').allTextContents();
    expect(chips).toEqual(['Unsorted', ...links.slice(0, 11).map((l) => l.folder), '+4 more']);
    expect(await page.getByText('Folders Found (16)').count()).toBe(1);
  });

  it('announces an import that ends after the page was left, and each of two imports chosen in turn', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const large = browserFile(Array.from({ length: 30_000 }, (_, i) => ({ url: `https://large${i}.test/`, title: `L${i}` })));
    // Chosen and left in one task: the file is still being read when the page goes.
    await page.evaluate((text) => {
      const input = document.querySelector<HTMLInputElement>('input[type=file]')!;
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'large.html', { type: 'text/html' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      [...document.querySelectorAll<HTMLElement>('[data-sidebar="menu-button"]')].find((b) => b.textContent?.trim() === 'Bookmarks')!.click();
    }, large);
    await page.getByRole('heading', { level: 1, name: 'Bookmarks' }).waitFor();
    await notified(page, 'Successfully imported 30000 bookmarks', HEAVY_WAIT_MS);
    await expect.poll(async () => (await page.locator('[data-bookmark-count]').textContent())?.replace(/\D/g, '')).toBe('30000');

    await sidebar(page).getByRole('button', { name: 'Import', exact: true }).click();
    await page.evaluate((files) => {
      const input = document.querySelector<HTMLInputElement>('input[type=file]')!;
      for (const [name, text] of files) {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], name, { type: 'text/html' }));
        input.files = transfer.files;
        input.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }, [
      ['first.html', browserFile([1, 2, 3].map((i) => ({ url: `https://first${i}.test/`, title: `F${i}` })))],
      ['second.html', browserFile([1, 2, 3, 4, 5].map((i) => ({ url: `https://second${i}.test/`, title: `S${i}` })))],
    ]);
    await notified(page, 'Successfully imported 3 bookmarks');
    await notified(page, 'Successfully imported 5 bookmarks');
  }, HEAVY_TEST_MS);
});

describe('Import page, bad files', () => {
  let session: Session;
  beforeEach(async () => {
    session = await openSession();
    await openImportPage(session.page, session.baseUrl, { bookmarks: [{ title: 'Mine', url: 'https://mine.test/' }] });
  });
  afterEach(() => session.close());

  const stillResponsive = async () => {
    await session.page.getByRole('tab', { name: 'Paste Links' }).click();
    await session.page.getByText('Paste one or more links below to import them as bookmarks').waitFor();
  };
  const untouched = async () => expect((await storedBookmarks(session.page)).map((b) => b.url)).toEqual(['https://mine.test/']);

  it.each<[string, string, () => Buffer | string, string]>([
    ['binary renamed .html', 'photo.html', () => Buffer.from(Array.from({ length: 65536 }, (_, i) => (i * 7919) % 256)), 'No bookmarks found in this file. Please ensure it is a valid bookmark export.'],
    ['JSON that is not JSON', 'broken.json', () => '[{"url":"https://a.test/"},]', 'Invalid JSON file: not valid JSON'],
    [
      'JSON nested past the limit',
      'deep.json',
      () => '{"name":"f","children":['.repeat(100_000) + '{"url":"https://deep.test/"}' + ']}'.repeat(100_000),
      'Invalid JSON file: folders nested more than 1000 levels deep',
    ],
    [
      'a browser file nested 100,000 levels deep',
      'deep.html',
      () => '<DL><p><DT><H3>f</H3>'.repeat(100_000) + '<DL><p><DT><A HREF="https://deep.test/">deep</A></DL>' + '</DL><p>'.repeat(100_000),
      'Invalid bookmark file: folders nested more than 1000 levels deep',
    ],
  ])('%s ends with a notification and leaves the library', async (_name, fileName, content, message) => {
    await chooseFile(session.page, fileName, content());
    await notified(session.page, message);
    await untouched();
    await stillResponsive();
  });

  it('reads invalid UTF-8 with replacement characters', async () => {
    const html = Buffer.concat([
      Buffer.from('<DL><DT><A HREF="https://bytes.test/">Caf'),
      Buffer.from([0xe9, 0xff]),
      Buffer.from('</A></DL>'),
    ]);
    await chooseFile(session.page, 'latin.html', html);
    await notified(session.page, 'Successfully imported 1 bookmarks');
    const [, added] = await storedBookmarks(session.page);
    expect(added.title).toBe('Caf\uFFFD\uFFFD');
  });

  it('reads a 50 MB file', async () => {
    const icon = 'data:image/png;base64,' + 'A'.repeat(50_000);
    const links = Array.from({ length: 1000 }, (_, i) => `<DT><A HREF="https://big${i}.test/" ICON="${icon}">Big ${i}</A>`);
    const html = `<DL><p>\n${links.join('\n')}\n</DL><p>`;
    expect(html.length).toBeGreaterThan(50_000_000);
    await chooseFile(session.page, 'big.html', html, 'text/html', HEAVY_WAIT_MS);
    await notified(session.page, 'Successfully imported 1000 bookmarks', HEAVY_WAIT_MS);
    await expect.poll(async () => (await storedBookmarks(session.page)).length, { timeout: HEAVY_WAIT_MS }).toBe(1001);
    await stillResponsive();
  }, HEAVY_TEST_MS);
});

describe('Import page, pasted links', () => {
  let session: Session;
  let pages: Awaited<ReturnType<typeof servePages>>;
  beforeEach(async () => {
    session = await openSession();
    pages = await servePages();
  });
  afterEach(async () => {
    await session.close();
    await pages.close();
  });
  afterAll(() => undefined);

  it('takes titles from pages that answer in time and may be read, the address otherwise', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    await page.getByRole('tab', { name: 'Paste Links' }).click();
    const field = page.locator('textarea');
    const [home, missing, slow, closed] = ['/home', '/missing', '/slow', '/private'].map((p) => pages.base + p);
    await field.fill(`${home}\n${missing}, ${slow} <${closed}> ${home}`);
    await expect.poll(() => page.getByTestId('url-count').textContent()).toBe('4 URLs detected');
    await page.getByRole('button', { name: 'Import Links' }).click();
    await page.getByText('Fetching titles...').waitFor();
    await notified(page, 'Successfully imported 4 links');
    const stored = await storedBookmarks(page);
    expect(stored.map((b) => [b.url, b.title, b.folder])).toEqual([
      [home, 'Home page', ''],
      [missing, 'Lost &amp; Found', ''],
      [slow, slow, ''],
      [closed, closed, ''],
    ]);
    expect(stored[0].favicon).toBe('https://www.google.com/s2/favicons?domain=127.0.0.1&sz=32');
    expect(await page.getByTestId('links-result').textContent()).toContain('4 new links added');

    await page.getByRole('button', { name: 'Import Links' }).click();
    await notified(page, 'Successfully imported 0 links');
    expect(await page.getByTestId('links-result').textContent()).toContain('0 new links added, 4 duplicates skipped');
  });

  it('says so when the text holds no address', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    await page.getByRole('tab', { name: 'Paste Links' }).click();
    await page.locator('textarea').fill('ftp://nothing.test and HTTP://UPPER.test');
    await expect.poll(() => page.getByTestId('url-count').textContent()).toBe('0 URLs detected');
    await page.getByRole('button', { name: 'Import Links' }).click();
    await notified(page, 'No valid URLs found. Please paste some links starting with http:// or https://');
  });
});
