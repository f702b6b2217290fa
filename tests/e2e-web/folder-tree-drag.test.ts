import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { flushStore, localItem, withStore } from './store-page';
import { record } from './bookmarks-library';
import { statsOf } from './frame-helpers';
import { bookmarkRow, drag, dropStates, folderRow, libraryOf, openTree, paneRows, toggle } from './folder-tree-helpers';

const FOLDERS = ['A', 'A/Sub', 'B', 'C'];
const BOOKMARKS = [
  record(1, { id: 'a1', folder: 'A' }),
  record(2, { id: 'b1', folder: 'B' }),
  record(3, { id: 'a2', folder: 'A' }),
  record(4, { id: 's1', folder: 'A/Sub' }),
  record(5, { id: 'b2', folder: 'B' }),
  record(6, { id: 'u1', folder: '' }),
];
const folderOf = (library: { bookmarks: { id: string; folder: string }[] }) =>
  Object.fromEntries(library.bookmarks.map((b) => [b.id, b.folder]));
const order = (library: { bookmarks: { id: string }[] }) => library.bookmarks.map((b) => b.id);

type Touch = (type: 'touchStart' | 'touchMove' | 'touchEnd', x?: number, y?: number) => Promise<unknown>;

// One finger on an emulated touch screen, lifted from the page again after `body`.
async function withTouch(page: Page, body: (touch: Touch) => Promise<void>): Promise<void> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  try {
    await body((type, x = 0, y = 0) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] }));
  } finally {
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await cdp.detach();
  }
}

describe('folder tree drag-and-drop', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1280, height: 900 } });
    page = session.page;
  });
  afterAll(() => session.close());
  beforeEach(() => openTree(page, session.baseUrl, BOOKMARKS, FOLDERS));

  it.each([
    ['into another folder', 'A', 'B', 0.5, 'into:a:folder:B', ['B', 'B/A', 'B/A/Sub', 'C'], ['B/', 'B/A/', 'B/A/Sub/', 'a1', 'a2', 'b1', 'b2', 'C/', 'u1']],
    ['before another folder (top 15 %)', 'B', 'A', 0.05, 'before:a:folder:A', ['B', 'A', 'A/Sub', 'C'], ['B/', 'b1', 'b2', 'A/', 'C/', 'u1']],
    ['after another folder (bottom 15 %)', 'A', 'C', 0.95, 'after:a:folder:C', ['B', 'C', 'A', 'A/Sub'], ['B/', 'C/', 'A/', 'A/Sub/', 'a1', 'a2', 'u1']],
  ])('moves a folder %s and opens every level of its new path', async (_, from, to, fraction, shown, folders, rows) => {
    let during: string[] = [];
    await drag(page, folderRow(page, from), folderRow(page, to), fraction, async () => {
      during = await dropStates(page);
    });
    expect(during).toEqual([shown]);
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(folders);
    await expect.poll(() => paneRows(page)).toEqual(rows);
    expect(await dropStates(page)).toEqual([]);
  });

  it.each([
    ['onto itself', 'A'],
    ['into its own subfolder', 'A/Sub'],
  ])('shows no target and moves nothing for a folder dropped %s', async (_, onto) => {
    await toggle(page, 'A');
    await expect.poll(() => paneRows(page)).toContain('A/Sub/');
    let during: string[] = ['not looked at'];
    await drag(page, folderRow(page, 'A'), folderRow(page, onto), 0.5, async () => {
      during = await dropStates(page);
      expect(await page.locator('[data-drag-card="folder"]').textContent()).toBe('A');
    });
    expect(during).toEqual([]);
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    expect((await libraryOf(page)).folders).toEqual(FOLDERS);
  });

  it('leaves everything as it was when the store refuses the move', async () => {
    await toggle(page, 'A');
    const before = await libraryOf(page);
    // A/Sub already is the last folder inside A: moving it into A changes nothing.
    await drag(page, folderRow(page, 'A/Sub'), folderRow(page, 'A'), 0.5, async () => {
      expect(await dropStates(page)).toEqual(['into:a:folder:A']);
    });
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    expect(await libraryOf(page)).toEqual(before);
    expect(await paneRows(page)).toEqual(['A/', 'A/Sub/', 'a1', 'a2', 'B/', 'C/', 'u1']);
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
  });

  it('loses the folder row’s target over a bookmark row and moves nothing there', async () => {
    await toggle(page, 'B');
    const source = await folderRow(page, 'A').boundingBox();
    const over = await folderRow(page, 'C').boundingBox();
    const bookmark = await bookmarkRow(page, 'b1').boundingBox();
    await page.mouse.move(source!.x + 60, source!.y + 18);
    await page.mouse.down();
    await page.mouse.move(over!.x + 60, over!.y + 18, { steps: 8 });
    await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:C']);
    await page.mouse.move(bookmark!.x + 60, bookmark!.y + 18, { steps: 8 });
    await expect.poll(() => dropStates(page)).toEqual([]);
    await page.mouse.up();
    expect((await libraryOf(page)).folders).toEqual(FOLDERS);
  });

  it('keeps open subfolders open under the moved folder’s new path', async () => {
    await toggle(page, 'A');
    await toggle(page, 'A/Sub');
    await drag(page, folderRow(page, 'A'), folderRow(page, 'C'));
    await expect.poll(() => paneRows(page)).toEqual(['B/', 'C/', 'C/A/', 'C/A/Sub/', 's1', 'a1', 'a2', 'u1']);
  });

  it('files a bookmark dropped on a folder row after that folder’s last bookmark', async () => {
    await toggle(page, 'B');
    await drag(page, bookmarkRow(page, 'b1'), folderRow(page, 'A'), 0.1);
    await expect.poll(async () => folderOf(await libraryOf(page)).b1).toBe('A');
    expect(order(await libraryOf(page))).toEqual(['a1', 'a2', 'b1', 's1', 'b2', 'u1']);
  });

  it.each([
    ['just before a bookmark on its upper half', 'a2', 0.3, 'before:a:a2', 'A', ['a1', 'b1', 'a2', 's1', 'b2', 'u1']],
    ['just after a bookmark on its lower half', 'a1', 0.7, 'after:a:a1', 'A', ['a1', 'b1', 'a2', 's1', 'b2', 'u1']],
    ['among the unsorted at the foot of the tree', 'u1', 0.7, 'after:a:u1', '', ['a1', 'a2', 's1', 'b2', 'u1', 'b1']],
  ])('moves a bookmark %s', async (_, onto, fraction, shown, folder, ids) => {
    await toggle(page, 'A');
    await toggle(page, 'B');
    let during: string[] = [];
    await drag(page, bookmarkRow(page, 'b1'), bookmarkRow(page, onto), fraction, async () => {
      during = await dropStates(page);
    });
    expect(during).toEqual([shown]);
    await expect.poll(async () => order(await libraryOf(page))).toEqual(ids);
    expect(folderOf(await libraryOf(page)).b1).toBe(folder);
  });

  it('moves a folder from pane "a" onto a folder in pane "b" once, its open paths renamed in both', async () => {
    await toggle(page, 'A');
    await page.getByRole('button', { name: 'Split View' }).click();
    await page.locator('[data-pane="b"]').waitFor();
    await drag(page, folderRow(page, 'A', 'a'), folderRow(page, 'C', 'b'), 0.5, async () => {
      expect(await dropStates(page)).toEqual(['into:b:folder:C']);
    });
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'C', 'C/A', 'C/A/Sub']);
    expect(await paneRows(page, 'b')).toEqual(['B/', 'C/', 'C/A/', 'C/A/Sub/', 'a1', 'a2', 'u1']);
    // Pane "a" had A open, and keeps it open under its new path; C itself opened only in "b".
    expect(await paneRows(page, 'a')).toEqual(['B/', 'C/', 'u1']);
    await toggle(page, 'C', 'a');
    expect(await paneRows(page, 'a')).toEqual(['B/', 'C/', 'C/A/', 'C/A/Sub/', 'a1', 'a2', 'u1']);
  });

  it('keeps the sidebar’s folder count when a bookmark is dropped into it, and every text as stored', async () => {
    // Levels as an importer joins them; the tree names the folder by its plain path.
    const news = 'Bookmarks bar / News';
    const library = [
      record(1, { id: 'n1', folder: news }),
      record(2, { id: 'n2', folder: news }),
      record(3, { id: 'top', folder: 'Bookmarks bar' }),
      record(4, { id: 'r1', folder: 'Reading' }),
      record(5, { id: 'r2', folder: 'Reading' }),
    ];
    await openTree(page, session.baseUrl, library, ['Bookmarks bar', news, 'Reading']);
    await expect.poll(() => statsOf(page)).toEqual(['5links', '3folders', '0tags']);
    await toggle(page, 'Bookmarks bar');
    await toggle(page, 'Reading');
    await drag(page, bookmarkRow(page, 'r2'), folderRow(page, 'Bookmarks bar/News'));
    await expect.poll(async () => folderOf(await libraryOf(page)).r2).toBe('Bookmarks bar/News');
    await expect.poll(() => statsOf(page)).toEqual(['5links', '3folders', '0tags']);
    await flushStore(page);
    const stored = JSON.parse((await localItem(page, 'quillon-bookmarks'))!) as { id: string; folder: string }[];
    expect(folderOf({ bookmarks: stored })).toEqual({ n1: news, n2: news, top: 'Bookmarks bar', r1: 'Reading', r2: 'Bookmarks bar/News' });
  });

  it('changes nothing for a bookmark dropped on its own row in the other pane', async () => {
    await toggle(page, 'B');
    await page.getByRole('button', { name: 'Split View' }).click();
    await page.locator('[data-pane="b"]').waitFor();
    const before = await libraryOf(page);
    await drag(page, bookmarkRow(page, 'b1', 'a'), bookmarkRow(page, 'b1', 'b'), 0.3);
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    expect(await libraryOf(page)).toEqual(before);
  });

  it('starts no drag on a 5 px move, whose release opens the folder; 7 px starts one, Escape cancels it', async () => {
    const box = (await folderRow(page, 'A').boundingBox())!;
    const x = box.x + 60;
    const y = box.y + 18;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y + 5, { steps: 5 });
    expect(await page.locator('[data-drag-card]').count()).toBe(0);
    await page.mouse.up();
    await expect.poll(() => paneRows(page)).toEqual(['A/', 'A/Sub/', 'a1', 'a2', 'B/', 'C/', 'u1']);

    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y + 7, { steps: 7 });
    await page.locator('[data-drag-card="folder"]').waitFor();
    const c = (await folderRow(page, 'C').boundingBox())!;
    await page.mouse.move(c.x + 60, c.y + 18, { steps: 6 });
    await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:C']);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    await page.mouse.up();
    expect(await dropStates(page)).toEqual([]);
    expect((await libraryOf(page)).folders).toEqual(FOLDERS);
    expect(await paneRows(page)).toEqual(['A/', 'A/Sub/', 'a1', 'a2', 'B/', 'C/', 'u1']);
  });

  it('keeps the target row’s name clear of the drag card, and shows the grabbing hand over the whole page', async () => {
    const cursorsAt = (x: number, y: number) =>
      page.evaluate(
        ([x, y]) => [document.elementFromPoint(x, y), document.querySelector('header h1'), document.body].map((el) => getComputedStyle(el!).cursor),
        [x, y],
      );
    const target = folderRow(page, 'C');
    let seen: { overlap: boolean; cursors: string[] } | undefined;
    await drag(page, folderRow(page, 'A'), target, 0.5, async () => {
      expect(await dropStates(page)).toEqual(['into:a:folder:C']);
      const card = (await page.locator('[data-drag-card]').boundingBox())!;
      const title = (await target.locator('[data-row-title]').boundingBox())!;
      const overlap = card.x < title.x + title.width && title.x < card.x + card.width && card.y < title.y + title.height && title.y < card.y + card.height;
      seen = { overlap, cursors: await cursorsAt(title.x + 2, title.y + title.height / 2) };
    });
    expect(seen).toEqual({ overlap: false, cursors: ['grabbing', 'grabbing', 'grabbing'] });
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'C', 'C/A', 'C/A/Sub']);
    const title = (await target.locator('[data-row-title]').boundingBox())!;
    expect(await cursorsAt(title.x + 2, title.y + title.height / 2)).not.toContain('grabbing');
  });

  it('moves a folder by touch: held 250 ms it lifts, then follows the finger to its drop', async () => {
    await withTouch(page, async (touch) => {
      const from = (await folderRow(page, 'A').boundingBox())!;
      const to = (await folderRow(page, 'C').boundingBox())!;
      const start = { x: from.x + 60, y: from.y + from.height / 2 };
      await touch('touchStart', start.x, start.y);
      await page.locator('[data-drag-card="folder"]').waitFor();
      const end = { x: to.x + 60, y: to.y + to.height / 2 };
      for (let step = 1; step <= 10; step++) {
        await touch('touchMove', start.x + ((end.x - start.x) * step) / 10, start.y + ((end.y - start.y) * step) / 10);
      }
      await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:C']);
      await touch('touchEnd');
      await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'C', 'C/A', 'C/A/Sub']);
    });
  });

  it('still scrolls the pane under a touch that moves at once, and starts no drag', async () => {
    const folders = Array.from({ length: 60 }, (_, i) => `F${String(i).padStart(2, '0')}`);
    await openTree(page, session.baseUrl, [record(0, { folder: 'F00' })], folders);
    await withTouch(page, async (touch) => {
      const row = (await folderRow(page, 'F10').boundingBox())!;
      const x = row.x + 60;
      await touch('touchStart', x, row.y + 18);
      for (let step = 1; step <= 10; step++) await touch('touchMove', x, row.y + 18 - step * 30);
      await touch('touchEnd');
      await expect.poll(() => page.locator('[data-pane="a"]').evaluate((el) => el.scrollTop)).toBeGreaterThan(100);
      expect(await page.locator('[data-drag-card]').count()).toBe(0);
      expect((await libraryOf(page)).folders).toEqual(folders);
    });
  });

  it('drags from the keyboard: Space lifts, an arrow moves, Space drops; Escape cancels', async () => {
    const row = folderRow(page, 'A').getByRole('button', { name: 'Move A' });
    // The kit listens for the arrows a moment after the lift; press again only while the card has not moved.
    const cardMoved = () =>
      page.$eval('[data-drag-card]', (card) => /translate3d\(0px, 0px/.test((card.parentElement as HTMLElement).style.transform) === false);
    const arrowDownOnce = () =>
      expect
        .poll(async () => {
          const moved = await cardMoved();
          if (!moved) await page.keyboard.press('ArrowDown');
          return moved;
        }, { interval: 500 })
        .toBe(true);
    await row.focus();
    await page.keyboard.press('Space');
    await page.locator('[data-drag-card="folder"]').waitFor();
    await arrowDownOnce();
    await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:B']);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-drag-card]').count()).toBe(0);
    expect((await libraryOf(page)).folders).toEqual(FOLDERS);

    await row.focus();
    await page.keyboard.press('Space');
    await page.locator('[data-drag-card="folder"]').waitFor();
    await arrowDownOnce();
    await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:B']);
    await page.keyboard.press('Space');
    await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'B/A', 'B/A/Sub', 'C']);
  });

  it('draws the rows a drop brings in below the view once the drop has shown', async () => {
    const many = Array.from({ length: 60 }, (_, i) => record(i + 1, { id: `m${i}`, folder: 'Big' }));
    await openTree(page, session.baseUrl, many, ['T', 'Big']);
    await drag(page, folderRow(page, 'Big'), folderRow(page, 'T'));
    // Row 27 of the pane: below the view, within the 15 rows drawn past it.
    await expect.poll(() => paneRows(page)).toContain('m25');
    const [top, height] = await page.evaluate(() => [
      parseFloat(document.querySelector<HTMLElement>('[data-drag-id="a:m25"]')!.style.top),
      document.querySelector('[data-pane="a"]')!.clientHeight,
    ]);
    expect(top).toBeGreaterThan(height);
    expect(await paneRows(page)).toEqual(['T/', 'T/Big/', ...many.slice(0, (await paneRows(page)).length - 2).map((b) => b.id)]);
  });

  describe('while the store has yet to take a dropped folder', () => {
    // Frame callbacks held back: the store takes a move after the frame that shows it, or a
    // second later when no frame comes. What happens sooner must find the move still waiting.
    const holdFrames = () =>
      page.evaluate(() => {
        window.requestAnimationFrame = () => 0;
      });
    const moved = ['B/', 'B/A/', 'B/A/Sub/', 'a1', 'a2', 'b1', 'b2', 'C/', 'u1'];

    it('shows the move at once and takes a second drop made on the moved rows', async () => {
      await holdFrames();
      await drag(page, folderRow(page, 'A'), folderRow(page, 'B'));
      expect(await paneRows(page)).toEqual(moved);
      await drag(page, folderRow(page, 'C'), folderRow(page, 'B/A'));
      await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'B/A', 'B/A/Sub', 'B/A/C']);
      expect(folderOf(await libraryOf(page))).toMatchObject({ a1: 'B/A', s1: 'B/A/Sub', b1: 'B' });
      expect(await paneRows(page)).toEqual(['B/', 'B/A/', 'B/A/Sub/', 'B/A/C/', 'a1', 'a2', 'b1', 'b2', 'u1']);
    });

    it('starts a second drag from a row the drop brought in, before the frame that shows it', async () => {
      await holdFrames();
      await drag(page, folderRow(page, 'A'), folderRow(page, 'B'));
      expect(await paneRows(page)).toEqual(moved);
      await drag(page, folderRow(page, 'B/A/Sub'), folderRow(page, 'C'));
      await expect.poll(async () => (await libraryOf(page)).folders).toEqual(['B', 'B/A', 'C', 'C/Sub']);
      expect(folderOf(await libraryOf(page))).toMatchObject({ a1: 'B/A', s1: 'C/Sub', b1: 'B' });
    });

    it('shows the library as it is at the drop, not as it was while the folder hovered', async () => {
      await drag(page, folderRow(page, 'A'), folderRow(page, 'B'), 0.5, async () => {
        await expect.poll(() => dropStates(page)).toEqual(['into:a:folder:B']);
        // Two frames after the target showed; then the name the move would take is taken.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done)))));
        await withStore(page, (s) => s.addFolder('B/A'), null);
        await expect.poll(() => paneRows(page)).toContain('B/');
        await holdFrames();
      });
      const shown = await paneRows(page);
      await expect.poll(async () => (await libraryOf(page)).folders).toContain('B/A (2)');
      expect(shown).toEqual(await paneRows(page));
      expect(shown).toContain('B/A (2)/');
    });

    it.each([
      ['a folder added', (s: any) => s.addFolder('Z'), ['B', 'B/A', 'B/A/Sub', 'C', 'Z'], { a1: 'B/A', b1: 'B' }],
      ['a bookmark put into the old path', (s: any) => s.updateBookmark('u1', { folder: 'A' }), ['B', 'B/A', 'B/A/Sub', 'C', 'A'], { a1: 'B/A', u1: 'A' }],
    ])('keeps %s after the drop, in the task that flushes', async (_, change, folders, placed) => {
      await holdFrames();
      await drag(page, folderRow(page, 'A'), folderRow(page, 'B'));
      // The change and the host's flush come in one task, before the move's frame.
      await withStore(
        page,
        (s, source) => {
          (0, eval)(`(${source})`)(s);
          return window.__QUILLON_FLUSH__!();
        },
        change.toString(),
      );
      await expect.poll(async () => (await libraryOf(page)).folders).toEqual(folders);
      expect(folderOf(await libraryOf(page))).toMatchObject(placed);
      await flushStore(page);
      expect(JSON.parse((await localItem(page, 'quillon-folders'))!)).toEqual(folders);
      const stored = JSON.parse((await localItem(page, 'quillon-bookmarks'))!) as { id: string; folder: string }[];
      expect(folderOf({ bookmarks: stored })).toMatchObject(placed);
    });

    it('stores the move when the host flushes right after the drop', async () => {
      await holdFrames();
      await drag(page, folderRow(page, 'A'), folderRow(page, 'B'));
      await flushStore(page);
      expect(JSON.parse((await localItem(page, 'quillon-folders'))!)).toEqual(['B', 'B/A', 'B/A/Sub', 'C']);
      const stored = JSON.parse((await localItem(page, 'quillon-bookmarks'))!) as { id: string; folder: string }[];
      expect(folderOf({ bookmarks: stored })).toMatchObject({ a1: 'B/A', a2: 'B/A', s1: 'B/A/Sub', b1: 'B' });
      expect(await paneRows(page)).toEqual(moved);
    });
  });
});
