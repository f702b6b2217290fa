import { afterEach, describe, expect, it } from 'vitest';
import { OVERFLOW_MARKER } from '../../web/store/persistence/list-storage';
import { openSession, type Session } from './support/browser';
import { withStore } from './store-page';
import { REPO_SETTING, bookmark, installSecretHost, openSyncSection, routeService, settle, toasts, type FakeService } from './sync-page';

let session: Session;
let service: FakeService;

const library = [bookmark('a'), bookmark('b')];

async function start({ libraryInIndexedDb = false } = {}) {
  session = await openSession();
  service = await routeService(session.page);
  const { page, baseUrl } = session;
  await installSecretHost(page, { 'quillon-github-token': 'good-token' });
  await page.clock.install();
  const stored = JSON.stringify(library);
  const settings = { 'quillon-github-repo': REPO_SETTING, 'quillon-github-autosync': 'true' };
  if (libraryInIndexedDb) {
    await openSyncSection(page, baseUrl, { ...settings, 'quillon-bookmarks': OVERFLOW_MARKER }, undefined, { 'quillon-bookmarks': stored });
  } else {
    await openSyncSection(page, baseUrl, { ...settings, 'quillon-bookmarks': stored });
  }
  await page.getByText('Octo Cat').waitFor();
  await expect.poll(() => withStore(page, (s) => s.bookmarks.length, null)).toBe(library.length);
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
}
afterEach(() => session.close());

async function change(run: (store: any, arg: any) => void, arg: unknown = null) {
  const { page } = session;
  const before = await withStore(page, (s) => s.bookmarks, null);
  await withStore(page, run, arg);
  await expect.poll(() => withStore(page, (s, old) => JSON.stringify(s.bookmarks) !== JSON.stringify(old), before)).toBe(true);
  await settle(page);
}

const add = (id: string) => change((s, b) => s.addBookmarks([b]), bookmark(id));
const runFor = async (ms: number) => {
  await session.page.clock.runFor(ms);
  await settle(session.page);
};
// Notifications mount on a timer, so the clock moves a little while waiting for one.
const toastsWithClock = async () => {
  await session.page.clock.runFor(20);
  return toasts(session.page);
};
const pushedIds = () => JSON.parse(service.file?.text ?? '[]').map((b: { id: string }) => b.id);

describe('automatic sync', () => {
  // The library comes from IndexedDB, after the token: the first check must still wait for it.
  it('pushes nothing at start, then one push 30 s after the last of three changes 10 s apart', async () => {
    await start({ libraryInIndexedDb: true });
    await runFor(60_000);
    expect(service.puts()).toHaveLength(0);

    await add('c');
    await runFor(10_000);
    await add('d');
    await runFor(10_000);
    await add('e');
    await runFor(29_000);
    expect(service.puts()).toHaveLength(0);

    await runFor(2_000);
    await expect.poll(() => service.puts().length).toBe(1);
    await expect.poll(toastsWithClock).toContain('Auto-synced to GitHub');
    expect(pushedIds()).toEqual(['a', 'b', 'c', 'd', 'e']);
    await runFor(60_000);
    expect(service.puts()).toHaveLength(1);
  });

  it('never pushes a cleared library', async () => {
    await start();
    await add('c');
    await runFor(5_000);
    await change((s) => s.clearBookmarks());
    await runFor(60_000);
    expect(service.puts()).toHaveLength(0);
  });

  // A busy machine or a window not shown paints late or not at all; the page's clock decides.
  it.each([
    ['120 ms late', 120],
    ['never', null],
  ])('pushes nothing after a pull whose frames come %s', async (_, lateBy) => {
    await start();
    const { page } = session;
    service.file = { text: JSON.stringify([bookmark('pulled-1'), bookmark('pulled-2')], null, 2), sha: 'sha-0' };
    await page.evaluate((ms) => {
      window.requestAnimationFrame = (frame) => (ms === null ? 0 : (setTimeout(() => frame(performance.now()), ms) as unknown as number));
      window.cancelAnimationFrame = (id) => clearTimeout(id);
      // Counted when asked for: a push begins by reading the file, in the timer's own task.
      const send = window.fetch;
      Object.assign(window, { __fileReads: 0 });
      window.fetch = (...args) => {
        if (String(args[0]).includes('/contents/')) (window as any).__fileReads++;
        return send(...args);
      };
    }, lateBy);
    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    await page.getByRole('button', { name: 'Pull and Replace' }).click();
    await expect.poll(() => service.seen.filter((r) => r.path.endsWith('/contents/bookmarks.json')).length).toBe(1);
    for (let ms = 0; ms < 200; ms += 10) await runFor(10);
    await expect.poll(() => withStore(page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null)).toEqual(['pulled-1', 'pulled-2']);
    await expect.poll(toastsWithClock).toContain('Pulled 2 bookmarks from GitHub');

    await runFor(60_000);
    expect(await page.evaluate(() => (window as any).__fileReads)).toBe(1);
    expect(service.puts()).toHaveLength(0);
  });

  it('drops a timed push that falls due during a pull, and nothing follows the pull', async () => {
    await start();
    const { page } = session;
    service.file = { text: JSON.stringify([bookmark('pulled-1'), bookmark('pulled-2', { folder: 'Pulled' })], null, 2), sha: 'sha-0' };
    await add('c');
    await runFor(20_000);

    let release!: () => void;
    service.hold = new Promise<void>((done) => (release = done));
    await page.getByRole('button', { name: 'Pull from GitHub' }).click();
    await page.getByRole('button', { name: 'Pull and Replace' }).click();
    await expect.poll(() => service.seen.filter((r) => r.path.endsWith('/contents/bookmarks.json')).length).toBe(1);
    await runFor(15_000); // the timed push falls due while the pull waits for its reply
    release();
    service.hold = null;
    await runFor(100);
    await expect.poll(() => withStore(page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null)).toEqual(['pulled-1', 'pulled-2']);
    await expect.poll(toastsWithClock).toContain('Pulled 2 bookmarks from GitHub');

    await runFor(60_000);
    expect(service.puts()).toHaveLength(0);
    expect(service.seen.filter((r) => r.path.endsWith('/contents/bookmarks.json'))).toHaveLength(1);
  });
});
