import type { Page } from 'playwright-core';
import type { Bookmark } from '../../web/store';

/** A stored record with only what a case cares about given. */
export function record(index: number, patch: Partial<Bookmark> = {}): Bookmark {
  return {
    id: `id-${index}`,
    title: `Bookmark ${index}`,
    url: `https://site${index}.test/page`,
    folder: '',
    tags: [],
    addedAt: new Date(Date.UTC(2024, 0, 1, 0, 0, index)).toISOString(),
    favicon: '',
    ...patch,
  };
}

export function library(count: number, patch: (i: number) => Partial<Bookmark> = () => ({})): Bookmark[] {
  return Array.from({ length: count }, (_, i) => record(i, patch(i)));
}

/** Stores the library as the store keeps it, then opens the application on it. */
export async function openWithLibrary(page: Page, baseUrl: string, bookmarks: Bookmark[]): Promise<void> {
  // A blank page of the same origin: no running store can write over the seeded list.
  const blank = `${baseUrl}/__blank`;
  await page.route(blank, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html>' }));
  await page.goto(blank);
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('quillon-bookmarks', text);
  }, JSON.stringify(bookmarks));
  await page.goto(baseUrl + '/');
  await page.getByRole('heading', { level: 1, name: 'Bookmarks' }).waitFor();
  if (bookmarks.length > 0) await page.locator('[data-bookmark-count]').waitFor();
}

export const countText = (page: Page) => page.locator('[data-bookmark-count]').textContent();

/** Titles of the cards drawn, in their drawn order. */
export function drawnTitles(page: Page): Promise<string[]> {
  return page.$$eval('[data-card-title]', (nodes) => nodes.map((n) => n.textContent ?? ''));
}

export async function search(page: Page, text: string): Promise<void> {
  await page.getByPlaceholder('Search bookmarks by title, URL, or tag...').fill(text);
}
