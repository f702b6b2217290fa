import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openFrame, sidebar } from './frame-helpers';
import { libraryOf } from './folder-tree-helpers';
import { goTo, SAMPLE, SAMPLE_FOLDERS, type Theme } from './page-states';

/** What has the focus, as a person would name it: "role: accessible name", or "body". */
function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return 'body';
    const role = el.getAttribute('role') ?? el.tagName.toLowerCase();
    const name = el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '';
    return `${role}: ${name}`;
  });
}

/** Presses Tab until the focus is on the control named `name`, as a keyboard user would. */
async function tabTo(page: Page, name: string | RegExp, limit = 60): Promise<void> {
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    const now = (await focused(page)).replace(/^[^:]*: /, '');
    if (typeof name === 'string' ? now === name : name.test(now)) return;
  }
  throw new Error(`Tab never reached "${name}"; the focus is on ${await focused(page)}`);
}

const open = (page: Page, baseUrl: string, theme: Theme = 'light') => openFrame(page, baseUrl, { bookmarks: SAMPLE, folders: SAMPLE_FOLDERS, theme });

describe('keyboard only, with real key presses', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());
  beforeEach(async () => {
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  });

  it.each([
    { menu: 'Export', page: 'Bookmarks' as const, first: 'Export as JSON', last: 'Export as HTML' },
    { menu: 'Export All', page: 'Folders' as const, first: 'Export as JSON', last: 'Export as HTML' },
  ])('the $menu menu: Enter opens it on its first item, arrows move, Escape closes it back on its button, a choice too', async ({ menu, page: where, first, last }) => {
    await open(page, session.baseUrl);
    if (where !== 'Bookmarks') await goTo(page, where);
    await tabTo(page, menu);
    await page.keyboard.press('Enter');
    await expect.poll(() => focused(page)).toBe(`menuitem: ${first}`);
    await page.keyboard.press('ArrowDown');
    expect(await focused(page)).toBe('menuitem: Export as CSV');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    expect(await focused(page)).toBe(`menuitem: ${last}`);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-export-menu]').count()).toBe(0);
    expect(await focused(page)).toBe(`button: ${menu}`);

    await page.keyboard.press('Enter');
    await expect.poll(() => focused(page)).toBe(`menuitem: ${first}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    expect(download.suggestedFilename()).toMatch(/bookmarks\.json$/);
    await expect.poll(() => page.locator('[data-export-menu]').count()).toBe(0);
    expect(await focused(page)).toBe(`button: ${menu}`);
  });

  it('Escape closes the Clear Bookmarks confirmation back on its button; confirming leaves the focus on a control', async () => {
    await open(page, session.baseUrl);
    await tabTo(page, 'Clear Bookmarks');
    await page.keyboard.press('Enter');
    await page.getByRole('alertdialog').waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('alertdialog').waitFor({ state: 'detached' });
    await expect.poll(() => focused(page)).toBe('button: Clear Bookmarks');

    await page.keyboard.press('Enter');
    await page.getByRole('alertdialog').waitFor();
    await tabTo(page, 'Clear All');
    await page.keyboard.press('Enter');
    await page.getByText('No bookmarks yet').waitFor();
    await expect.poll(() => focused(page)).toBe('button: Import Bookmarks');
  });

  it('the AI popover without a key: opening it takes the focus to its action, Escape back to its button; "Go to AI Settings" leaves it on the AI tab', async () => {
    await open(page, session.baseUrl);
    await tabTo(page, 'AI Actions');
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'AI API Key Required' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await expect.poll(() => focused(page)).toBe('button: AI Actions');

    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'AI API Key Required' }).waitFor();
    await expect.poll(() => focused(page)).toBe('button: Go to AI Settings');
    await page.keyboard.press('Enter');
    await page.locator('header h1', { hasText: 'Settings' }).waitFor();
    await expect.poll(() => focused(page)).toBe('tab: AI');
  });

  it('clearing a chosen filter by its chip leaves the focus on a chip', async () => {
    await open(page, session.baseUrl);
    await tabTo(page, 'Filters');
    await page.keyboard.press('Enter');
    await tabTo(page, 'Work1');
    await page.keyboard.press('Enter');
    await page.getByText('Active:').waitFor();
    await page.keyboard.press('Shift+Tab');
    for (let i = 0; i < 10 && (await focused(page)) !== 'button: Work'; i++) await page.keyboard.press('Shift+Tab');
    expect(await focused(page)).toBe('button: Work');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByText('Active:').count()).toBe(0);
    await expect.poll(() => focused(page)).toMatch(/^button: \S/);
  });

  it('saving and removing a key leave the focus on the key field', async () => {
    await open(page, session.baseUrl);
    await goTo(page, 'Settings');
    await page.getByRole('tab', { name: 'AI' }).click();
    await page.getByLabel('API Key').focus();
    await page.keyboard.type('sk-typed');
    await tabTo(page, 'Save');
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Remove API key' }).waitFor();
    await expect.poll(() => focused(page)).toBe('input: ');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('api-key');

    await tabTo(page, 'Remove API key');
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Remove API key' }).waitFor({ state: 'detached' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('api-key');
  });

  it.each(['New Folder', 'New subfolder in Work'])('the %s popover is named; Escape closes it back on its button', async (trigger) => {
    await open(page, session.baseUrl);
    await goTo(page, 'Folders');
    await tabTo(page, trigger);
    await page.keyboard.press('Enter');
    const title = trigger === 'New Folder' ? 'New folder' : trigger;
    await page.getByRole('dialog', { name: title }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await expect.poll(() => focused(page)).toBe(`button: ${trigger}`);
  });

  it('a Folder Tree row: Enter opens and closes the folder and never drags; Space on its move handle drags and the drop keeps the focus', async () => {
    await open(page, session.baseUrl);
    await goTo(page, 'Folders');
    await page.locator('[data-folder-row="Work"]').first().waitFor();
    const before = await libraryOf(page);
    const toggle = page.locator('[data-folder-row="Work"] [data-folder-toggle]');
    await tabTo(page, /^Work\(\d+\)$/);
    await page.keyboard.press('Enter');
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('true');
    await page.keyboard.press('Enter');
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('false');
    await tabTo(page, 'Move Work');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    expect(await page.locator('[data-drag-card]').count()).toBe(0);
    expect(await libraryOf(page)).toEqual(before);

    // Everything the kit's live region says, in order.
    await page.evaluate(() => {
      const said: string[] = ((window as any).__said = []);
      const region = document.querySelector('[id^="DndLiveRegion"]')!;
      new MutationObserver(() => region.textContent && said.push(region.textContent)).observe(region, { childList: true, characterData: true, subtree: true });
    });
    const said = (): Promise<string[]> => page.evaluate(() => (window as any).__said);
    await page.keyboard.press('Space');
    await page.locator('[data-drag-card="folder"]').waitFor();
    await expect.poll(said).toContain('Picked up folder Work.');
    // The kit listens for the arrows a moment after the lift; press until the card is over another row.
    await expect
      .poll(async () => {
        const over = (await said()).some((s) => s.includes(' is over '));
        if (!over) await page.keyboard.press('ArrowDown');
        return over;
      }, { interval: 500 })
      .toBe(true);
    await page.keyboard.press('Space');
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    await expect.poll(async () => (await said()).at(-1)).toMatch(/^folder Work was dropped on (folder|bookmark) \S[^:]*\.$/);
    for (const text of await said()) expect(text).toMatch(/^(Picked up folder Work\.|folder Work (is over|was dropped on) (folder|bookmark) [^:]+\.)$/);
    expect((await libraryOf(page)).folders).not.toEqual(before.folders);
    await expect.poll(() => focused(page)).toBe('button: Move Work');
  });

  it('a click where a row\'s hidden move handle stands reaches the folder\'s button beneath it', async () => {
    await open(page, session.baseUrl);
    await goTo(page, 'Folders');
    const toggle = page.locator('[data-folder-row="Work"] [data-folder-toggle]');
    await toggle.waitFor();
    const box = (await page.locator('[data-move-handle="folder:Work"]').boundingBox())!;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('true');
  });

  it('the upload zone shows the keyboard focus of its file input', async () => {
    await open(page, session.baseUrl);
    await goTo(page, 'Import');
    const zone = page.getByTestId('drop-zone');
    const ring = () => zone.evaluate((el) => getComputedStyle(el).boxShadow);
    expect(await ring()).toBe('none');
    await tabTo(page, 'Upload bookmark file');
    await expect.poll(ring).not.toBe('none');
  });

  it('grid links and buttons carry the title in their names, starting with the word they show', async () => {
    await open(page, session.baseUrl);
    const card = page.locator('[data-bookmark-card="grid"]').first();
    await card.waitFor();
    expect(await card.getByRole('link').getAttribute('aria-label')).toBe('Open Design notes');
    expect(await card.getByRole('button').getAttribute('aria-label')).toBe('Remove Design notes');
  });

  it('a notification stays out of the Tab order, and Alt+T still reaches it', async () => {
    await open(page, session.baseUrl);
    await tabTo(page, 'Export');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.locator('[data-sonner-toast]').first().waitFor();
    const seen: string[] = [];
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      seen.push(await page.evaluate(() => (document.activeElement?.closest('[data-sonner-toast]') ? 'toast' : (document.activeElement?.outerHTML ?? '').slice(0, 80))));
    }
    expect(seen).not.toContain('toast');
    // Tab goes on through the page: it does not swing between two places.
    expect(new Set(seen).size).toBeGreaterThan(10);
    await page.keyboard.press('Alt+t');
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest('section[aria-label^="Notifications"]') !== null)).toBe(true);
  });

  it('the collapsed sidebar shows an entry tooltip on keyboard focus', async () => {
    await open(page, session.baseUrl);
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebar(page).getAttribute('data-state')).toBe('collapsed');
    await tabTo(page, 'Folders');
    await expect.poll(() => page.locator('[data-slot="tooltip-content"]').textContent()).toBe('Folders');
  });

  it.each<Theme>(['light', 'dark'])('the keyboard focus ring stands out at least 3:1 from the page, %s theme', async (theme) => {
    await open(page, session.baseUrl, theme);
    await tabTo(page, 'Filters');
    const ratio = await page.evaluate(() => {
      const el = document.activeElement as HTMLElement;
      // The ring is the shadow with a spread and no blur or offset.
      const shadows = getComputedStyle(el).boxShadow.split(/,(?![^(]*\))/);
      const ring = shadows.find((s) => / 0px 0px 0px [1-9]/.test(s)) ?? '';
      const colour = ring.replace(/ -?[\d.]+px/g, '').trim();
      // Resolved through a canvas, which hands any CSS colour back as sRGB bytes.
      const canvas = document.createElement('canvas').getContext('2d')!;
      const rgb = (css: string) => {
        canvas.clearRect(0, 0, 1, 1);
        canvas.fillStyle = css;
        canvas.fillRect(0, 0, 1, 1);
        return [...canvas.getImageData(0, 0, 1, 1).data.slice(0, 3)];
      };
      const lum = (c: number[]) =>
        c.map((v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4)).reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
      const [a, b] = [lum(rgb(colour)), lum(rgb(getComputedStyle(document.body).backgroundColor))];
      return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    });
    expect(ratio).toBeGreaterThanOrEqual(3);
  });
});
