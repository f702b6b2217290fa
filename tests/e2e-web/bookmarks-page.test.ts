import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { countText, drawnTitles, library, openWithLibrary, record, search } from './bookmarks-library';

const searchLibrary = [
  record(0, { title: 'Two  blanks here', url: 'https://a.test/' }),
  record(1, { title: 'Lower case title', url: 'https://UPPER.test/PATH', tags: ['frontend'] }),
  record(2, { title: 'CAPITAL TITLE', url: 'https://c.test/', folder: 'Work', tags: ['JavaScript'] }),
  record(3, { title: 'Plain', url: 'https://d.test/', folder: 'Work', tags: ['js'] }),
];

describe('Bookmarks page', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());

  const filterButton = () => page.getByRole('button', { name: 'Filters' });
  const chip = (name: string) => page.locator('[data-filter-panel] button', { hasText: name });
  const activeChips = () => page.locator('[data-active-filter]').allTextContents();

  it('shows the empty-library page, whose button opens the Import page', async () => {
    await openWithLibrary(page, session.baseUrl, []);
    await expect.poll(() => page.getByText('No bookmarks yet').isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Import Bookmarks' }).click();
    await page.getByRole('heading', { level: 1, name: 'Import' }).waitFor();
  });

  it('counts a library of one in the plural form', async () => {
    await openWithLibrary(page, session.baseUrl, [record(0)]);
    expect(await countText(page)).toBe('1 bookmarks');
  });

  it.each([
    ['two blanks in a row', '  ', ['Two  blanks here']],
    ['capitals finding lower case', 'LOWER CASE', ['Lower case title']],
    ['lower case finding capitals', 'capital', ['CAPITAL TITLE']],
    ['lower case finding an address in capitals', 'upper.test/path', ['Lower case title']],
    ['a part of a tag', 'script', ['CAPITAL TITLE']],
    ['a tag in other case', 'FRONT', ['Lower case title']],
  ])('searches %s', async (_, text, titles) => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await search(page, text);
    await expect.poll(() => drawnTitles(page)).toEqual(titles);
    expect(await countText(page)).toBe(`${titles.length} of 4 bookmarks`);
  });

  it('shows the no-match block for a search that finds nothing', async () => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await search(page, 'nothing like this');
    await page.getByText('No bookmarks match your search').waitFor();
    expect(await countText(page)).toBe('0 of 4 bookmarks');
  });

  it('filters by the Unsorted chip, shows it as active with the dot, and clears on a second click', async () => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await filterButton().click();
    expect(await page.locator('[data-filter-dot]').count()).toBe(0);
    await chip('Unsorted').click();
    await expect.poll(() => drawnTitles(page)).toEqual(['Two  blanks here', 'Lower case title']);
    expect(await activeChips()).toEqual(['Unsorted']);
    expect(await page.locator('[data-filter-dot]').count()).toBe(1);
    await chip('Unsorted').click();
    await expect.poll(() => countText(page)).toBe('4 bookmarks');
    expect(await activeChips()).toEqual([]);
    expect(await page.locator('[data-filter-dot]').count()).toBe(0);
  });

  it('matches whole tags with case, combines folder and tag, and clears a filter from its active chip', async () => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await filterButton().click();
    await chip('js').click();
    await expect.poll(() => drawnTitles(page)).toEqual(['Plain']);
    await chip('Work').click();
    expect(await activeChips()).toEqual(['Work', 'js']);
    await page.locator('[data-active-filter]', { hasText: 'js' }).click();
    await expect.poll(() => drawnTitles(page)).toEqual(['CAPITAL TITLE', 'Plain']);
    expect(await countText(page)).toBe('2 of 4 bookmarks');
  });

  it('uses the short count when a folder filter holds the whole library', async () => {
    await openWithLibrary(page, session.baseUrl, library(3, () => ({ folder: 'All' })));
    await filterButton().click();
    await chip('All').click();
    await expect.poll(() => page.locator('[data-active-filter]').count()).toBe(1);
    expect(await countText(page)).toBe('3 bookmarks');
  });

  it('shows chips for the 15 largest folders and the 20 largest tags, counted over the whole library', async () => {
    // Folder f<i> holds 17 - i bookmarks except the last two, which tie at one each; tag t<i> likewise.
    const bookmarks = library(17).flatMap((_, i) =>
      Array.from({ length: i >= 15 ? 1 : 17 - i }, (_, j) => record(i * 100 + j, { folder: `f${i}` })),
    );
    bookmarks.push(...Array.from({ length: 21 }, (_, i) => record(5000 + i, { folder: 'f0', tags: [`t${i}`, ...(i < 2 ? [`t${i}`] : [])] })));
    await openWithLibrary(page, session.baseUrl, bookmarks);
    await search(page, 'no such bookmark');
    await filterButton().click();
    const folderChips = await page.locator('[data-filter-panel] section').nth(0).locator('button').allTextContents();
    expect(folderChips).toEqual(Array.from({ length: 15 }, (_, i) => `f${i}${i === 0 ? 17 + 21 : 17 - i}`));
    const tagChips = await page.locator('[data-filter-panel] section').nth(1).locator('button').allTextContents();
    expect(tagChips).toEqual(['t02', 't12', ...Array.from({ length: 18 }, (_, i) => `t${i + 2}1`)]);
  });

  it('keeps the search and the filters across a switch between grid and list', async () => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await search(page, 'i');
    await filterButton().click();
    await chip('Work').click();
    await expect.poll(() => drawnTitles(page)).toEqual(['CAPITAL TITLE', 'Plain']);
    for (const view of ['List view', 'Grid view', 'List view']) {
      await page.getByRole('button', { name: view }).click();
      await expect.poll(() => page.getByRole('button', { name: view }).getAttribute('aria-pressed')).toBe('true');
      expect(await drawnTitles(page)).toEqual(['CAPITAL TITLE', 'Plain']);
      expect(await page.locator(`[data-bookmark-card="${view === 'List view' ? 'list' : 'grid'}"]`).count()).toBe(2);
    }
    expect(await page.getByPlaceholder('Search bookmarks by title, URL, or tag...').inputValue()).toBe('i');
    expect(await countText(page)).toBe('2 of 4 bookmarks');
  });

  it('keeps a chosen filter after its folder has gone', async () => {
    await openWithLibrary(page, session.baseUrl, searchLibrary);
    await filterButton().click();
    await chip('Work').click();
    await page.getByRole('button', { name: 'Remove CAPITAL TITLE' }).click();
    await page.getByRole('button', { name: 'Remove Plain' }).click();
    await page.getByText('No bookmarks match your search').waitFor();
    expect(await countText(page)).toBe('0 of 2 bookmarks');
    expect(await activeChips()).toEqual(['Work']);
  });

  it('deletes a card at once, in both layouts, and the library follows', async () => {
    await openWithLibrary(page, session.baseUrl, library(6));
    await page.getByRole('button', { name: 'Remove Bookmark 1' }).click();
    await expect.poll(() => countText(page)).toBe('5 bookmarks');
    await page.getByRole('button', { name: 'List view' }).click();
    await page.getByRole('button', { name: 'Delete Bookmark 4' }).click();
    await expect.poll(() => drawnTitles(page)).toEqual(['Bookmark 0', 'Bookmark 2', 'Bookmark 3', 'Bookmark 5']);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quillon-bookmarks') ?? '[]') as { id: string }[]);
    expect(stored.map((b) => b.id)).toEqual(['id-0', 'id-2', 'id-3', 'id-5']);
    // Rows close up: the fourth row now stands where the third was.
    const offsets = await page.$$eval('[data-virtual-list] > [data-row-index]', (rows) =>
      rows.map((r) => (r as HTMLElement).style.transform),
    );
    expect(offsets).toEqual(['translateY(0px)', 'translateY(72px)', 'translateY(144px)', 'translateY(216px)']);
  });
});
