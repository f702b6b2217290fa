import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { openFrame, screenshot, sidebar, type SeedBookmark } from './frame-helpers';

const library: SeedBookmark[] = [
  { title: 'Docs', url: 'https://example.test/docs', folder: 'Work', tags: ['reference'] },
  { title: 'Design', url: 'https://example.test/design', folder: 'Work/Design', tags: ['ui', 'UI'] },
  { title: 'Recipes', url: 'https://example.test/food' },
];

describe('frame screenshots', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  it.each(['light', 'dark'])('%s theme, expanded and collapsed, at 1200x800', async (theme) => {
    const { page } = session;
    await page.setViewportSize({ width: 1200, height: 800 });
    await openFrame(page, session.baseUrl, { bookmarks: library, theme });
    await screenshot(page, `frame-${theme}-expanded-1200`);
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
    await page.locator('[data-sidebar="menu-button"]').nth(1).hover();
    await page.locator('[data-slot="tooltip-content"]').waitFor();
    await screenshot(page, `frame-${theme}-collapsed-1200`);
  });

  it.each(['light', 'dark'])('%s theme at 700 px wide, panel closed and open', async (theme) => {
    const { page } = session;
    await page.setViewportSize({ width: 700, height: 800 });
    await openFrame(page, session.baseUrl, { bookmarks: library, theme });
    await screenshot(page, `frame-${theme}-narrow-700`);
    await page.locator('[data-sidebar="trigger"]').click();
    await page.locator('[data-mobile="true"]').waitFor();
    await screenshot(page, `frame-${theme}-narrow-700-panel`);
  });

  it('the clearing confirmation in the dark theme', async () => {
    const { page } = session;
    await page.setViewportSize({ width: 1200, height: 800 });
    await openFrame(page, session.baseUrl, { bookmarks: library, theme: 'dark' });
    await page.getByRole('button', { name: 'Clear Bookmarks' }).click();
    await page.getByRole('alertdialog').waitFor();
    await screenshot(page, 'frame-dark-clear-dialog');
  });
});
