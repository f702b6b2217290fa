import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openWithLibrary, record } from './bookmarks-library';
import { folderRow, openTree } from './folder-tree-helpers';

// How much of an element shows: its own opacity times every ancestor's, and whether it is visible.
function shownOpacity(target: Locator): Promise<{ opacity: number; visible: boolean }> {
  return target.evaluate((el) => {
    let opacity = 1;
    for (let node: Element | null = el; node; node = node.parentElement) opacity *= Number(getComputedStyle(node).opacity);
    return { opacity, visible: getComputedStyle(el).visibility === 'visible' };
  });
}

// Tab from `start` until `target` has focus; a control that takes no focus fails the case.
async function tabTo(page: Page, start: Locator, target: Locator): Promise<void> {
  await start.focus();
  for (let i = 0; i < 10; i++) {
    if (await target.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error('the control never took the focus');
}

describe('controls shown on hover are shown on keyboard focus', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1280, height: 800 } });
    page = session.page;
  });
  afterAll(() => session.close());

  it.each([
    ['Grid view', 'Open Bookmark 0', 'Remove Bookmark 0'],
    ['List view', 'Open Bookmark 0', 'Delete Bookmark 0'],
  ])('in the %s of the Bookmarks page, each card control reached by Tab shows', async (view, first, second) => {
    await openWithLibrary(page, session.baseUrl, [record(0), record(1)]);
    await page.getByRole('button', { name: view }).click();
    const card = page.locator('[data-bookmark-card]').first();
    await card.waitFor();
    // The pointer stays away from the cards: only the focus may reveal them.
    await page.mouse.move(1, 1);
    const open = card.getByRole('link', { name: first, exact: true });
    const remove = card.getByRole('button', { name: second, exact: true });
    expect((await shownOpacity(remove)).opacity).toBe(0);
    await tabTo(page, page.getByRole('button', { name: view }), open);
    await expect.poll(() => shownOpacity(open)).toEqual({ opacity: 1, visible: true });
    await page.keyboard.press('Tab');
    expect(await remove.evaluate((el) => el === document.activeElement)).toBe(true);
    await expect.poll(() => shownOpacity(remove)).toEqual({ opacity: 1, visible: true });
    // Leaving the card hides them again.
    await page.keyboard.press('Tab');
    await expect.poll(async () => (await shownOpacity(remove)).opacity).toBe(0);
  });

  it('on the Folder Tree page, the subfolder button of a row reached by Tab shows', async () => {
    await openTree(page, session.baseUrl, [record(0, { folder: 'Work' })], ['Work']);
    await page.mouse.move(1, 1);
    const row = folderRow(page, 'Work');
    const plus = row.getByRole('button', { name: 'New subfolder in Work', exact: true });
    expect((await shownOpacity(plus)).opacity).toBe(0);
    await tabTo(page, row.locator('[data-folder-toggle]'), plus);
    await expect.poll(() => shownOpacity(plus)).toEqual({ opacity: 1, visible: true });
  });
});
