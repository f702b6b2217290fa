import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { openFrame } from './frame-helpers';

function channels(colour: string): number[] {
  return (colour.match(/[\d.]+/g) ?? []).slice(0, 3).map(Number);
}

describe('notification region', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
  });
  afterAll(() => session.close());

  it('keeps a success notification light green in the dark theme, in the bottom-right corner', async () => {
    const { page } = session;
    await openFrame(page, session.baseUrl, { bookmarks: [{ title: 'One', url: 'https://one.test/' }] });
    expect(await page.evaluate(() => document.documentElement.className)).toBe('dark');
    await page.getByRole('button', { name: 'Clear Bookmarks' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Clear All' }).click();

    const toast = page.locator('[data-sonner-toast][data-type="success"]');
    await toast.waitFor();
    // The notification slides in from below; read it once it has come to rest.
    await expect.poll(() => toast.getAttribute('data-mounted')).toBe('true');
    await expect
      .poll(() => toast.evaluate((el) => Math.abs(innerHeight - el.getBoundingClientRect().bottom - 24) < 0.01))
      .toBe(true);
    const look = await toast.evaluate((el) => {
      const style = getComputedStyle(el);
      const box = el.getBoundingClientRect();
      return { background: style.backgroundColor, width: box.width, right: Math.round(innerWidth - box.right), bottom: Math.round(innerHeight - box.bottom) };
    });
    const [r, g, b] = channels(look.background);
    expect(g).toBeGreaterThan(230);
    expect(g).toBeGreaterThan(r);
    expect(g).toBeGreaterThan(b);
    expect(look.width).toBe(356);
    expect(look.right).toBe(24);
    expect(look.bottom).toBe(24);
    expect(await toast.locator('svg').count()).toBeGreaterThan(0);
    expect(await toast.textContent()).toBe('All bookmarks cleared');
  });
});
