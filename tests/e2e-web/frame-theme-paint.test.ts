import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openFrame } from './frame-helpers';
import { library, openWithLibrary } from './bookmarks-library';
import { luma, paintedColours, type Clip } from './painted-colours';

async function boxOf(target: Locator): Promise<Clip> {
  const box = await target.boundingBox();
  if (!box) throw new Error('not drawn');
  return box;
}

describe('the first painted frame has the stored theme', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1000, height: 700 } });
    page = session.page;
  });
  afterAll(() => session.close());

  it.each([
    { stored: 'a "dark"', theme: 'dark', expected: 'dark' },
    { stored: 'nothing', theme: undefined, expected: 'dark' },
    { stored: 'an empty text', theme: '', expected: 'dark' },
    { stored: 'a "light"', theme: 'light', expected: 'light' },
  ])('with $stored stored the page is $expected before its script has run', async ({ theme, expected }) => {
    await openFrame(page, session.baseUrl, { theme });
    // The application's script is held back: what shows until it runs is the document's own frame.
    let release = () => {};
    const held = new Promise<void>((done) => (release = done));
    await page.route(/\/assets\/index-[\w-]{8}\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    try {
      await page.goto(session.baseUrl + '/', { waitUntil: 'commit' });
      // Two frames: the first one has surely been painted when the second one starts.
      await page.waitForFunction(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
      expect(await page.evaluate(() => document.getElementById('root')?.childElementCount)).toBe(0);
      const [field] = await paintedColours(page, { x: 0, y: 0, width: 1000, height: 700 });
      if (expected === 'dark') expect(luma(field)).toBeLessThan(40);
      else expect(luma(field)).toBeGreaterThan(230);
    } finally {
      release();
      await page.unrouteAll({ behavior: 'ignoreErrors' });
    }
    await page.locator('header h1').waitFor();
    expect(await page.evaluate(() => document.documentElement.className)).toBe(expected);
  });
});

describe('native controls take the theme', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 }, scrollbars: true });
    page = session.page;
  });
  afterAll(() => session.close());

  it.each(['dark', 'light'])('in the %s theme the model list is readable and draws in the theme', async (theme) => {
    await openFrame(page, session.baseUrl, { theme });
    await page.evaluate(() => (location.hash = 'ai'));
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
    await page.locator('[data-provider="groq"]').click();
    const select = page.locator('#ai-model');
    await select.waitFor();
    expect(await select.evaluate((el) => getComputedStyle(el).colorScheme)).toBe(theme);
    const colours = await paintedColours(page, await boxOf(select));
    const field = colours[0];
    const text = colours.reduce((far, c) => (Math.abs(luma(c) - luma(field)) > Math.abs(luma(far) - luma(field)) ? c : far), field);
    expect(Math.abs(luma(text) - luma(field))).toBeGreaterThan(120);
    expect(luma(field) < 128).toBe(theme === 'dark');
  });

  it.each(['dark', 'light'])('in the %s theme a scrolling list draws its scroll bar in the theme', async (theme) => {
    await openWithLibrary(page, session.baseUrl, library(60));
    await page.evaluate((t) => localStorage.setItem('quillon-ui-theme', t), theme);
    await page.reload();
    await page.getByRole('button', { name: 'List view' }).click();
    const scroller = page.locator('[data-bookmark-scroll]');
    await scroller.waitFor();
    const box = await boxOf(scroller);
    const bar = await scroller.evaluate((el: HTMLElement) => el.offsetWidth - el.clientWidth);
    expect(bar).toBeGreaterThan(0);
    // The track below the thumb, at the foot of the bar.
    const [track] = await paintedColours(page, { x: box.x + box.width - bar, y: box.y + box.height - 40, width: bar, height: 20 });
    expect(luma(track) < 128).toBe(theme === 'dark');
  });
});
