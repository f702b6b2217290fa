import { readFile } from 'node:fs/promises';
import type { Locator, Page } from 'playwright-core';
import type { Bookmark } from '../../web/store';
import { withStore } from './store-page';

export const SEARCH_PLACEHOLDER = 'Search bookmarks across all folders...';

/** Seeds the library as the store keeps it and opens the Folder Tree page on it. */
export async function openTree(page: Page, baseUrl: string, bookmarks: Bookmark[], folders: string[]): Promise<void> {
  const blank = `${baseUrl}/__blank`;
  await page.route(blank, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html>' }));
  await page.goto(blank);
  await page.evaluate(
    ([b, f]) => {
      localStorage.clear();
      localStorage.setItem('quillon-bookmarks', b);
      localStorage.setItem('quillon-folders', f);
    },
    [JSON.stringify(bookmarks), JSON.stringify(folders)],
  );
  await page.goto(baseUrl + '/');
  await page.locator('[data-sidebar="menu-button"]', { hasText: 'Folders' }).click();
  await page.locator('[data-tree-total]').waitFor();
  // The stored library is read after mounting; wait until the tree shows it.
  await page.waitForFunction((n) => document.querySelector('[data-tree-total]')?.textContent === `${n} total bookmarks`, bookmarks.length);
}

const pane = (page: Page, paneId: string) => page.locator(`[data-pane="${paneId}"]`);

/** The rows a pane draws, top to bottom: folders as "path/", bookmarks by id, indented by level. */
export function paneRows(page: Page, paneId = 'a'): Promise<string[]> {
  return pane(page, paneId).evaluate((el) =>
    [...el.querySelectorAll<HTMLElement>('[data-drag-id]')]
      .sort((x, y) => parseFloat(x.style.top) - parseFloat(y.style.top))
      .map((slot) => {
        const folder = slot.querySelector<HTMLElement>('[data-folder-row]');
        return folder ? `${folder.dataset.folderRow}/` : (slot.querySelector<HTMLElement>('[data-bookmark-row]')?.dataset.bookmarkRow ?? '?');
      }),
  );
}

export const folderRow = (page: Page, path: string, paneId = 'a') =>
  pane(page, paneId).locator(`[data-drag-id="${paneId}:folder:${path}"]`);
export const bookmarkRow = (page: Page, id: string, paneId = 'a') => pane(page, paneId).locator(`[data-drag-id="${paneId}:${id}"]`);

export async function toggle(page: Page, path: string, paneId = 'a'): Promise<void> {
  await folderRow(page, path, paneId).locator('[data-folder-toggle]').click();
}

export function libraryOf(page: Page): Promise<{ folders: string[]; bookmarks: { id: string; folder: string }[] }> {
  return withStore(page, (s) => ({ folders: s.folders, bookmarks: s.bookmarks.map((b: Bookmark) => ({ id: b.id, folder: b.folder })) }), null);
}

const pointOf = async (target: Locator, fraction: number) => {
  const box = await target.boundingBox();
  if (!box) throw new Error('row not drawn');
  return { x: box.x + Math.min(60, box.width / 2), y: box.y + box.height * fraction };
};

/**
 * A real mouse drag: press on `from`, move in several steps onto `to` at `fraction` of its
 * height, look at the page with `whileOver`, then release.
 */
export async function drag(page: Page, from: Locator, to: Locator, fraction = 0.5, whileOver?: () => Promise<void>): Promise<void> {
  const start = await pointOf(from, 0.5);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x, start.y + 10, { steps: 3 });
  const end = await pointOf(to, fraction);
  await page.mouse.move(end.x, end.y, { steps: 8 });
  await page.mouse.move(end.x + 1, end.y, { steps: 2 });
  if (whileOver) await whileOver();
  await page.mouse.up();
}

/** The drop states the rows show: "into:<drag id>" and "<before|after>:<drag id>". */
export function dropStates(page: Page): Promise<string[]> {
  return page.$$eval('[data-drag-id]', (slots) =>
    slots.flatMap((slot) => {
      const id = (slot as HTMLElement).dataset.dragId;
      const into = slot.querySelector('[data-drop-into]') ? [`into:${id}`] : [];
      const line = slot.querySelector<HTMLElement>('[data-drop-line]');
      return line ? [...into, `${line.dataset.dropLine}:${id}`] : into;
    }),
  );
}

/** The file the Folder Tree's Export All menu writes for the choice `label`. */
export async function downloadFromTree(page: Page, label: string): Promise<{ name: string; bytes: Buffer }> {
  if ((await page.locator('[data-export-menu]').count()) === 0) await page.getByRole('button', { name: 'Export All' }).click();
  const [file] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: label }).click()]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}
