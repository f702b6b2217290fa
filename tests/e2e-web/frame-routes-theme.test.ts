import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { headerTitle, openFrame } from './frame-helpers';

describe('routes and header titles', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  it('starts on Bookmarks and titles each entry after its route', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl);
    expect(await headerTitle(page)).toBe('Bookmarks');
    const entries = page.locator('[data-sidebar="menu-button"]');
    expect(await entries.allTextContents()).toEqual(['Bookmarks', 'Folders', 'Import', 'Settings']);
    for (const [entry, title] of [
      ['Folders', 'Folder Tree'],
      ['Import', 'Import'],
      ['Settings', 'Settings'],
      ['Bookmarks', 'Bookmarks'],
    ]) {
      await entries.filter({ hasText: entry }).click();
      await expect.poll(() => headerTitle(page)).toBe(title);
    }
  });

  it('opens Bookmarks again after a reload, whatever page was open', async () => {
    const { page } = session;
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
    await expect.poll(() => headerTitle(page)).toBe('Settings');
    await page.reload();
    await expect.poll(() => headerTitle(page)).toBe('Bookmarks');
  });
});

describe('theme', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  const htmlClass = (s: Session) => s.page.evaluate(() => document.documentElement.className);
  const stored = (s: Session) => s.page.evaluate(() => localStorage.getItem('quillon-ui-theme'));
  const toggle = (s: Session) => s.page.locator('header button').last();
  const toggleIcon = (s: Session) => toggle(s).locator('svg').getAttribute('class');

  it('starts dark with nothing stored, stores "light" on a press and keeps it over a reload', async () => {
    await openFrame(session.page, session.baseUrl);
    expect(await htmlClass(session)).toBe('dark');
    expect(await stored(session)).toBeNull();
    expect(await toggleIcon(session)).toContain('lucide-sun');
    await toggle(session).click();
    await expect.poll(() => htmlClass(session)).toBe('light');
    expect(await stored(session)).toBe('light');
    expect(await toggleIcon(session)).toContain('lucide-moon');
    await session.page.reload();
    await expect.poll(() => htmlClass(session)).toBe('light');
    await toggle(session).click();
    expect(await stored(session)).toBe('dark');
  });

  it('resolves "system" with a dark preference to dark but shows the moon', async () => {
    await session.page.emulateMedia({ colorScheme: 'dark' });
    await openFrame(session.page, session.baseUrl, { theme: 'system' });
    expect(await htmlClass(session)).toBe('dark');
    expect(await toggleIcon(session)).toContain('lucide-moon');
    await toggle(session).click();
    expect(await stored(session)).toBe('dark');
    expect(await toggleIcon(session)).toContain('lucide-sun');
    await session.page.emulateMedia({ colorScheme: 'light' });
  });

  it.each([
    ['an empty stored text as dark', '', 'dark'],
    ['"system" with a light preference as light', 'system', 'light'],
  ])('starts from %s', async (_name, theme, expected) => {
    await openFrame(session.page, session.baseUrl, { theme });
    expect(await htmlClass(session)).toBe(expected);
  });

  it('switches every token, the sidebar set included, with the class alone', async () => {
    await openFrame(session.page, session.baseUrl, { theme: 'light' });
    const read = () =>
      session.page.evaluate(() => {
        const box = document.createElement('div');
        box.className = 'border border-border bg-sidebar';
        document.body.append(box);
        const style = getComputedStyle(box);
        const result = { border: style.borderTopColor, sidebar: style.backgroundColor };
        box.remove();
        return result;
      });
    const light = await read();
    await session.page.evaluate(() => document.documentElement.classList.replace('light', 'dark'));
    const dark = await read();
    expect(dark.sidebar).not.toBe(light.sidebar);
    // White at 10 %, whatever notation the engine prints it in.
    expect(dark.border).toMatch(/^(oklch\(1 0 0 \/ 0\.1\)|color\(srgb 1 1 1 \/ 0\.1\)|rgba\(255, 255, 255, 0\.1\))$/);
  });
});
