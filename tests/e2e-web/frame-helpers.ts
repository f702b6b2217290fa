import { mkdir } from 'node:fs/promises';
import type { Page } from 'playwright-core';

export interface SeedBookmark {
  title: string;
  url: string;
  folder?: string;
  tags?: string[];
}

export interface Seed {
  bookmarks?: SeedBookmark[];
  folders?: string[];
  theme?: string;
}

/** Opens the page with the given library in local storage, as a returning user would. */
export async function openFrame(page: Page, baseUrl: string, seed: Seed = {}): Promise<void> {
  // Seeded from a document of the same origin that runs no application, so no store writes back.
  await page.goto(baseUrl + '/icon.svg');
  await page.evaluate((seed) => {
    localStorage.clear();
    const bookmarks = (seed.bookmarks ?? []).map((b, i) => ({
      id: `seed-${i}`,
      title: b.title,
      url: b.url,
      folder: b.folder ?? '',
      tags: b.tags ?? [],
      addedAt: '2026-01-01T00:00:00.000Z',
      favicon: '',
    }));
    if (bookmarks.length > 0) localStorage.setItem('quillon-bookmarks', JSON.stringify(bookmarks));
    if (seed.folders) localStorage.setItem('quillon-folders', JSON.stringify(seed.folders));
    if (seed.theme !== undefined) localStorage.setItem('quillon-ui-theme', seed.theme);
  }, seed);
  await page.goto(baseUrl + '/');
  await page.locator('header h1').waitFor();
}

export const headerTitle = (page: Page) => page.locator('header h1').textContent();

export const sidebar = (page: Page) => page.locator('[data-slot="sidebar"]').first();

export async function statsOf(page: Page): Promise<string[]> {
  return (await page.locator('[data-stats] > div:last-child > div').allTextContents()).map((t) => t.trim());
}

export async function screenshot(page: Page, name: string): Promise<void> {
  await mkdir('test-results/screenshots', { recursive: true });
  await page.screenshot({ path: `test-results/screenshots/${name}.png`, animations: 'disabled' });
}
