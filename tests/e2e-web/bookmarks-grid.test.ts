import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { drawnTitles, library, openWithLibrary } from './bookmarks-library';

const scroller = '[data-bookmark-scroll]';

function cardsInRow(page: Page, row: number): Promise<number> {
  return page.locator(`[data-virtual-list] > [data-row-index="${row}"] [data-bookmark-card]`).count();
}

/** Gives the scroll container a fixed inner width, as a window of that size would. */
async function setContainerWidth(page: Page, width: number): Promise<void> {
  await page.$eval(scroller, (el, w) => ((el as HTMLElement).style.width = `${w}px`), width);
}

async function drawnRows(page: Page): Promise<number[]> {
  return page.$$eval('[data-virtual-list] > [data-row-index]', (rows) =>
    rows.map((r) => Number((r as HTMLElement).dataset.rowIndex)),
  );
}

describe('bookmark grid', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1600, height: 900 } });
    page = session.page;
  });
  afterAll(() => session.close());

  it('chooses one to four columns from the inner width and keeps them across a layout switch', async () => {
    await openWithLibrary(page, session.baseUrl, library(8));
    for (const [width, columns] of [
      [639, 1],
      [640, 2],
      [1023, 2],
      [1024, 3],
      [1279, 3],
      [1280, 4],
    ]) {
      await setContainerWidth(page, width);
      await expect.poll(() => cardsInRow(page, 0), { message: `${width} px` }).toBe(columns);
    }
    await setContainerWidth(page, 700);
    await expect.poll(() => cardsInRow(page, 0)).toBe(2);
    await page.getByRole('button', { name: 'List view' }).click();
    await expect.poll(() => cardsInRow(page, 0)).toBe(1);
    await page.getByRole('button', { name: 'Grid view' }).click();
    expect(await cardsInRow(page, 0)).toBe(2);
  });

  it('shows only the no-match block while a search finds nothing, and the cards in the width of the moment once it finds some again', async () => {
    await openWithLibrary(page, session.baseUrl, library(8));
    await setContainerWidth(page, 1400);
    await expect.poll(() => cardsInRow(page, 0)).toBe(4);
    const field = page.getByPlaceholder('Search bookmarks by title, URL, or tag...');
    await field.fill('nothing like this');
    await page.getByText('No bookmarks match your search').waitFor();
    expect(await page.locator(scroller).isVisible()).toBe(false);
    // The cards drawn before may stay behind it, but none is seen or reached.
    expect(await page.locator('[data-bookmark-card]').filter({ visible: true }).count()).toBe(0);
    expect(await page.getByRole('link').filter({ hasText: 'Open' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: /^(Delete|Remove) / }).count()).toBe(0);
    await setContainerWidth(page, 700);
    await field.fill('');
    await expect.poll(() => cardsInRow(page, 0)).toBe(2);
    expect(await page.getByText('No bookmarks match your search').count()).toBe(0);
  });

  it('lays five bookmarks in four columns out as two rows 184 px apart, 368 px in all', async () => {
    await openWithLibrary(page, session.baseUrl, library(5));
    await setContainerWidth(page, 1400);
    await expect.poll(() => cardsInRow(page, 0)).toBe(4);
    expect(await cardsInRow(page, 1)).toBe(1);
    const box = await page.$eval('[data-virtual-list]', (el) => (el as HTMLElement).style.height);
    expect(box).toBe('368px');
    const rows = await page.$$eval('[data-virtual-list] > [data-row-index]', (els) =>
      els.map((el) => ({ top: (el as HTMLElement).style.transform, height: el.getBoundingClientRect().height })),
    );
    expect(rows).toEqual([
      { top: 'translateY(0px)', height: 172 },
      { top: 'translateY(184px)', height: 172 },
    ]);
  });

  it.each([
    ['list', 1000, 72, 10],
    ['grid', 4000, 184, 3],
    // Long enough that the virtualiser is given a count rounded up past the real one.
    ['list', 5000, 72, 10],
    ['grid', 20_000, 184, 3],
  ])('draws only the visible %s rows and the overscan, never measuring a row', async (mode, count, rowHeight, overscan) => {
    await openWithLibrary(page, session.baseUrl, library(count));
    if (mode === 'list') await page.getByRole('button', { name: 'List view' }).click();
    await setContainerWidth(page, 1400);
    const rowCount = mode === 'list' ? count : count / 4;
    await expect
      .poll(() => page.$eval('[data-virtual-list]', (el) => (el as HTMLElement).style.height))
      .toBe(`${rowCount * rowHeight}px`);
    for (const scrollTop of [0, 36_000, rowCount * rowHeight]) {
      const view = await page.$eval(
        scroller,
        (el, top) => {
          el.scrollTop = top;
          return { top: el.scrollTop, height: el.getBoundingClientRect().height };
        },
        scrollTop,
      );
      // Rows begin below the container's 24 px padding.
      const first = Math.max(0, Math.floor((view.top - 24) / rowHeight));
      const last = Math.min(rowCount - 1, Math.ceil((view.top + view.height - 24) / rowHeight) - 1);
      const expected = [];
      for (let i = Math.max(0, first - overscan); i <= Math.min(rowCount - 1, last + overscan); i += 1) expected.push(i);
      await expect.poll(() => drawnRows(page), { message: `scrollTop ${view.top}` }).toEqual(expected);
    }
  });

  it.each(['List view', 'Grid view'])('in the %s, a focused delete button does not pass to another bookmark as rows scroll by', async (view) => {
    await openWithLibrary(page, session.baseUrl, library(1000));
    await page.getByRole('button', { name: view }).click();
    await page.getByRole('button', { name: view === 'Grid view' ? 'Remove Bookmark 0' : 'Delete Bookmark 0' }).focus();
    await page.$eval(scroller, (el) => (el.scrollTop = 36_000));
    await expect.poll(() => drawnRows(page).then((rows) => rows[0])).toBeGreaterThan(0);
    const focused = await page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? null);
    expect(focused).toBeNull();
    expect(await page.locator('[data-bookmark-card]').count()).toBeGreaterThan(0);
  });

  it('shows three tags in a list row, and none below 48rem', async () => {
    const tags = ['a1', 'a2', 'a3', 'a4', 'a5'];
    await openWithLibrary(page, session.baseUrl, library(1, () => ({ tags })));
    await page.getByRole('button', { name: 'List view' }).click();
    const badges = page.locator('[data-bookmark-card="list"] .text-\\[10px\\]');
    await expect.poll(() => badges.allTextContents()).toEqual(['a1', 'a2', 'a3']);
    expect(await badges.first().isVisible()).toBe(true);
    await page.setViewportSize({ width: 760, height: 900 });
    await expect.poll(() => badges.first().isVisible()).toBe(false);
    await page.setViewportSize({ width: 1600, height: 900 });
  });

  it('draws grid cards with the host, folder and tag badges', async () => {
    await openWithLibrary(page, session.baseUrl, [
      ...library(1, () => ({ title: 'Five', url: 'https://www.five.test/x', folder: 'Work / A', tags: ['1', '2', '3', '4', '5'] })),
      ...library(1, () => ({ title: 'Bad', url: 'not an address', tags: ['1', '2', '3', '4'] })),
    ]);
    await expect.poll(() => drawnTitles(page)).toEqual(['Five', 'Bad']);
    const cards = page.locator('[data-bookmark-card="grid"]');
    expect(await cards.nth(0).innerText()).toMatch(/^Five\nfive\.test\nWork \/ A\n1\n2\n3\n4\n\+1\nOpen\nRemove$/);
    expect(await cards.nth(1).innerText()).toMatch(/^Bad\nnot an address\n\n?1\n2\n3\n4\nOpen\nRemove$/);
    // A card fills its row and keeps its footer inside it, whatever its body holds.
    const fit = await cards.nth(0).evaluate((card) => {
      const box = card.getBoundingClientRect();
      const remove = card.querySelector('button')!.getBoundingClientRect();
      return { height: box.height, footerInside: remove.bottom <= box.bottom };
    });
    expect(fit).toEqual({ height: 172, footerInside: true });
  });
});
