import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { headerTitle, openFrame, sidebar, statsOf } from './frame-helpers';

async function sidebarCookie(session: Session) {
  const cookies = await session.context.cookies(session.baseUrl);
  return cookies.find((c) => c.name === 'sidebar_state');
}

const tooltip = (page: Page) => page.locator('[data-slot="tooltip-content"]');

describe('sidebar on a wide window', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  it('Ctrl+B collapses and expands it and writes the cookie; Ctrl+Shift+B does nothing', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl);
    expect(await sidebar(page).getAttribute('data-state')).toBe('expanded');
    expect(await sidebarCookie(session)).toBeUndefined();

    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
    const cookie = await sidebarCookie(session);
    expect(cookie?.value).toBe('false');
    expect(cookie?.path).toBe('/');
    const lifetime = (cookie?.expires ?? 0) - Date.now() / 1000;
    expect(lifetime).toBeGreaterThan(604800 - 60);
    expect(lifetime).toBeLessThanOrEqual(604800);

    await page.keyboard.press('Control+Shift+B');
    expect(await sidebar(page).getAttribute('data-state')).toBe('collapsed');
    expect((await sidebarCookie(session))?.value).toBe('false');

    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('expanded');
    expect((await sidebarCookie(session))?.value).toBe('true');
  });

  it('shows entry tooltips only while collapsed, and every start is expanded', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl);
    const folders = page.locator('[data-sidebar="menu-button"]', { hasText: 'Folders' });
    await folders.hover();
    await page.waitForTimeout(1000); // longer than the tooltip's opening delay
    expect(await tooltip(page).count()).toBe(0);

    await page.locator('[data-sidebar="trigger"]').click();
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
    await page.mouse.move(600, 400);
    await folders.hover();
    await expect.poll(() => tooltip(page).textContent()).toBe('Folders');
    expect(await tooltip(page).getAttribute('data-side')).toBe('right');

    await page.reload();
    await page.locator('header h1').waitFor();
    expect(await sidebar(page).getAttribute('data-state')).toBe('expanded');
  });
});

describe('sidebar on narrow windows', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 767, height: 800 } });
  });
  afterAll(() => session.close());

  it('is a closed panel at 767 px and the fixed sidebar at 768 px', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl);
    await expect.poll(() => page.locator('[data-slot="sidebar-container"]').count()).toBe(0);
    expect(await page.locator('[data-mobile="true"]').count()).toBe(0);

    await page.locator('[data-sidebar="trigger"]').click();
    const panel = page.locator('[data-mobile="true"]');
    await panel.waitFor();
    expect(await panel.getByRole('button', { name: 'Folders' }).count()).toBe(1);
    await panel.getByRole('button', { name: 'Folders' }).click();
    await expect.poll(() => headerTitle(page)).toBe('Folder Tree');
    expect(await panel.isVisible()).toBe(true);
    expect(await sidebarCookie(session)).toBeUndefined();

    await page.keyboard.press('Escape');
    await expect.poll(() => panel.count()).toBe(0);

    await page.setViewportSize({ width: 768, height: 800 });
    await expect.poll(() => page.locator('[data-slot="sidebar-container"]').isVisible()).toBe(true);
  });

  it('keeps a wide-window collapse and draws the symbol only in the panel', async () => {
    const { page } = session;
    await page.setViewportSize({ width: 1000, height: 800 });
    await openFrame(page, session.baseUrl);
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
    await page.setViewportSize({ width: 700, height: 800 });
    await page.locator('[data-sidebar="trigger"]').click();
    const panel = page.locator('[data-mobile="true"]');
    await panel.waitFor();
    expect(await panel.getByText('Settings').isVisible()).toBe(true);
    expect(await panel.getByText('Clear Bookmarks').isVisible()).toBe(true);
    expect(await panel.locator('[data-part="word-mark"]').count()).toBe(0);
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 1000, height: 800 });
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
  });
});

describe('library statistics and clearing', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  it('counts a nested folder once, tags by exact case and no empty folders', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl, {
      bookmarks: [
        { title: 'A', url: 'https://a.test/', folder: 'Work', tags: ['React'] },
        { title: 'B', url: 'https://b.test/', folder: 'Work/Docs', tags: ['react', 'React'] },
        { title: 'C', url: 'https://c.test/' },
      ],
      folders: ['Work', 'Work/Docs', 'Empty'],
    });
    await expect.poll(() => statsOf(page)).toEqual(['3links', '2folders', '2tags']);
  });

  it('disables clearing for an empty library', async () => {
    await openFrame(session.page, session.baseUrl);
    expect(await session.page.getByRole('button', { name: 'Clear Bookmarks' }).isDisabled()).toBe(true);
  });

  it('asks before clearing: Escape and Cancel keep the library, a press outside leaves it open', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl, {
      bookmarks: [{ title: 'Only', url: 'https://only.test/', folder: 'Keep' }],
      folders: ['Keep', 'Empty'],
    });
    const clear = page.getByRole('button', { name: 'Clear Bookmarks' });
    const dialog = page.getByRole('alertdialog');

    await clear.click();
    await dialog.waitFor();
    expect(await dialog.getByRole('heading', { level: 2 }).textContent()).toBe('Are you absolutely sure?');
    expect(await dialog.locator('p').textContent()).toBe(
      'This will permanently delete all 1 bookmarks. This action cannot be undone.',
    );
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);

    await clear.click();
    await dialog.waitFor();
    await page.mouse.click(20, 780);
    await page.waitForTimeout(300);
    expect(await dialog.isVisible()).toBe(true);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => statsOf(page)).toEqual(['1links', '1folders', '0tags']);
  });

  it('"Clear All" empties the library and its folders and reports it', async () => {
    const { page } = session;
    const dialog = page.getByRole('alertdialog');
    await page.getByRole('button', { name: 'Clear Bookmarks' }).click();
    await dialog.getByRole('button', { name: 'Clear All' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => statsOf(page)).toEqual(['0links', '0folders', '0tags']);
    await expect
      .poll(() => page.locator('[data-sonner-toast][data-type="success"]').textContent())
      .toContain('All bookmarks cleared');
    await expect
      .poll(() => page.evaluate(() => [localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')]))
      .toEqual(['[]', '[]']);
    expect(await page.getByRole('button', { name: 'Clear Bookmarks' }).isDisabled()).toBe(true);
  });
});
