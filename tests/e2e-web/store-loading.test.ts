import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { OVERFLOW_MARKER } from '../../web/store/persistence/list-storage';
import { NEW_LIBRARY_STARTED, READ_FAILED, START_NEW_LIBRARY } from '../../web/store/messages';
import { openSession, type Session } from './support/browser';
import { HEAVY_TEST_MS, HEAVY_WAIT_MS } from './support/limits';
import { breakIndexedDb, flushStore, holdIndexedDb, localItem, overflowEdits, overflowItem, releaseIndexedDb, seedOrigin, withStore } from './store-page';

let session: Session;
beforeEach(async () => {
  session = await openSession();
});
afterEach(() => session.close());

const record = (i: number) => ({
  id: `bm-${i}`,
  title: `Stored ${i}`,
  url: `https://stored${i}.example/`,
  folder: `Area ${i % 3}`,
  tags: [],
  addedAt: '2024-01-01T00:00:00.000Z',
  favicon: '',
});
const stored = JSON.stringify(Array.from({ length: 30 }, (_, i) => record(i)));
const loading = (s: Session) => s.page.locator('[data-library-loading]');
const importBytes = (title: string, url: string) =>
  Buffer.from(`<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF="${url}">${title}</A>\n</DL><p>\n`);

describe('the library while it is being read', () => {
  it('offers no page, no import and no clearing until the stored library is read, then shows it whole', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflow: { 'quillon-bookmarks': stored } });
    await holdIndexedDb(page);
    await page.goto(`${baseUrl}/`);

    await loading(session).waitFor();
    expect(await page.getByText('No bookmarks yet').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Clear Bookmarks' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Import' }).click();
    expect(await page.locator('header h1').textContent()).toBe('Import');
    expect(await page.locator('input[type="file"]').count()).toBe(0);
    expect(await loading(session).isVisible()).toBe(true);

    await releaseIndexedDb(page);
    await page.locator('input[type="file"]').waitFor({ state: 'attached' });
    expect(await loading(session).count()).toBe(0);
    // An import now lands on top of the library that was read.
    await page.locator('input[type="file"]').setInputFiles({ name: 'bookmarks.html', mimeType: 'text/html', buffer: importBytes('Fresh', 'https://fresh.example/') });
    await page.getByText('Successfully imported 1 bookmarks').waitFor();
    await flushStore(page);
    // As a new start reads it: a copy in IndexedDB counts only while the marker points at it.
    const local = await localItem(page, 'quillon-bookmarks');
    const text = local === OVERFLOW_MARKER ? await overflowItem(page, 'quillon-bookmarks') : local;
    expect(JSON.parse(text!).map((b: { title: string }) => b.title)).toEqual([...Array.from({ length: 30 }, (_, i) => `Stored ${i}`), 'Fresh']);
  });

  it('tells at once when the stored library cannot be read, works in memory and overwrites nothing', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER, 'quillon-folders': '["Kept"]' }, overflow: { 'quillon-bookmarks': stored } });
    await breakIndexedDb(page);
    await page.goto(`${baseUrl}/`);

    await page.getByText('Your stored library could not be read. Changes you make now will not be saved.').waitFor();
    await page.getByText('No bookmarks yet').waitFor();
    await withStore(page, (s, added) => s.addBookmarks([added]), record(99));
    await page.getByText('Stored 99').waitFor();
    await page.getByRole('button', { name: 'Clear Bookmarks' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Clear All' }).click();
    await flushStore(page);
    expect(await localItem(page, 'quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    expect(await localItem(page, 'quillon-folders')).toBe('["Kept"]');
  });
});

describe('a library kept in IndexedDB in parts', () => {
  // Cut in the middle of a record: parts hold the text exactly, wherever it was cut.
  const cutAt = 1000;
  const first = stored.slice(0, cutAt);
  const second = stored.slice(cutAt);

  it('is read in the order its list of parts gives, and an edit keeps it whole', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflowParts: { 'quillon-bookmarks': { numbers: [7, 3], parts: { 7: first, 3: second } } } });
    await page.goto(`${baseUrl}/`);
    await page.getByText('Stored 0', { exact: true }).waitFor();
    await withStore(page, (s, added) => s.addBookmarks([added]), record(99));
    await flushStore(page);
    // A list this small moves to local storage with its next write.
    const local = await localItem(page, 'quillon-bookmarks');
    const text = local === OVERFLOW_MARKER ? await overflowItem(page, 'quillon-bookmarks') : local;
    expect(JSON.parse(text!).map((b: { title: string }) => b.title)).toEqual([...Array.from({ length: 30 }, (_, i) => `Stored ${i}`), 'Stored 99']);
  });

  it('that lacks a part is told as unreadable, and nothing of it is overwritten', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflowParts: { 'quillon-bookmarks': { numbers: [7, 3], parts: { 7: first } } } });
    await page.goto(`${baseUrl}/`);
    await page.getByText(READ_FAILED).waitFor();
    await withStore(page, (s, added) => s.addBookmarks([added]), record(99));
    await flushStore(page);
    expect(await localItem(page, 'quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    // The part that is there, as it was: the one missing reads as nothing.
    expect(await overflowItem(page, 'quillon-bookmarks')).toBe(first);
  });

  // An edit record: stretches of the text before as start and length, and new text between.
  const renamed = stored.indexOf('Stored 7"');
  const edit = [0, renamed, 'Renamed', renamed + 'Stored'.length, stored.length - renamed - 'Stored'.length];

  it.each([
    ['is read through the edits made on its parts', edit, 'Renamed 7'],
    ['whose edit reaches past the text before is told as unreadable', [0, stored.length + 1], undefined],
  ])('%s', async (_name, refs, title) => {
    const { page, baseUrl } = session;
    const seed = { numbers: [7, 3], edits: [12], parts: { 7: first, 3: second, 12: refs } };
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflowParts: { 'quillon-bookmarks': seed } });
    await page.goto(`${baseUrl}/`);
    if (title !== undefined) {
      await page.getByText(title, { exact: true }).waitFor();
      expect(await withStore(page, (s) => s.bookmarks.length, null)).toBe(30);
      return;
    }
    await page.getByText(READ_FAILED).waitFor();
    await withStore(page, (s, added) => s.addBookmarks([added]), record(99));
    await flushStore(page);
    expect(await localItem(page, 'quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    expect(await overflowItem(page, 'quillon-bookmarks')).toBe(first + second);
  });

  // Far more than local storage holds: read through its edit, the list is written again as
  // parts of whole records by the first change after the start, and each change after is stored
  // as the list's own text.
  it(
    'that outgrows local storage keeps each change after a start read through an edit',
    async () => {
      const { page, baseUrl } = session;
      const big = Array.from({ length: 26_000 }, (_, i) => ({ ...record(i), folder: `Area ${i % 40}`, url: `https://stored${i}.example/${'p'.repeat(160)}` }));
      const text = JSON.stringify(big);
      const at = text.indexOf('Stored 7"');
      const cut = Math.floor(text.length / 2);
      const seed = { numbers: [4, 2], edits: [9], parts: { 4: text.slice(0, cut), 2: text.slice(cut), 9: [0, at, 'Renamed', at + 'Stored'.length, text.length - at - 'Stored'.length] } };
      await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflowParts: { 'quillon-bookmarks': seed } });
      await page.goto(`${baseUrl}/`);
      await page.getByText('Renamed 7', { exact: true }).waitFor({ timeout: HEAVY_WAIT_MS });
      const sameAsStore = async () => (await overflowItem(page, 'quillon-bookmarks')) === (await withStore(page, (s) => JSON.stringify(s.bookmarks), null));
      // Read as it was stored, the list is not written again before a change.
      expect(await overflowEdits(page, 'quillon-bookmarks')).toEqual([9]);
      expect(await sameAsStore()).toBe(true);
      const changes: [string, (s: any) => void][] = [
        ['a folder moved', (s) => s.moveFolder('Area 5', 'Area 6', 'into')],
        ['one removed', (s) => s.removeBookmark('bm-20001')],
        ['the folder moved back', (s) => s.moveFolder('Area 6/Area 5', 'Area 7', 'before')],
      ];
      for (const [name, change] of changes) {
        await withStore(page, change, null);
        await flushStore(page);
        expect(await sameAsStore(), name).toBe(true);
      }
      expect(await overflowEdits(page, 'quillon-bookmarks')).toEqual([]);
      expect(await sameAsStore()).toBe(true);
    },
    HEAVY_TEST_MS,
  );
});

describe('a run that cannot save', () => {
  it('starts a new library in a database of its own on request, and saves again from then on', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': OVERFLOW_MARKER, 'quillon-folders': '["Kept"]' }, overflow: { 'quillon-bookmarks': stored } });
    // Only the first database is damaged: a new one opens as usual.
    await breakIndexedDb(page, 'quillon');
    await page.goto(`${baseUrl}/`);

    await page.getByText(READ_FAILED).waitFor();
    await page.getByRole('button', { name: START_NEW_LIBRARY }).click();
    await page.getByText(NEW_LIBRARY_STARTED).waitFor();
    await withStore(page, (s, added) => s.addBookmarks([added]), record(99));
    await flushStore(page);
    expect(JSON.parse((await localItem(page, 'quillon-bookmarks'))!).map((b: { id: string }) => b.id)).toEqual(['bm-99']);
    // The list that lived in local storage is read again, not thrown away.
    expect(JSON.parse((await localItem(page, 'quillon-folders'))!)).toEqual(['Kept', 'Area 0']);

    await page.reload();
    await page.getByText('Stored 99').waitFor();
    expect(await page.getByText(READ_FAILED).count()).toBe(0);
  });
});

describe('writes after a change', () => {
  it('reach storage after the frame, and the flush waits for a list kept in IndexedDB and its marker', async () => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, { local: { 'quillon-bookmarks': stored } });
    await page.goto(`${baseUrl}/`);
    await page.getByText('Stored 0', { exact: true }).waitFor();

    await page.getByRole('button', { name: 'Remove Stored 0' }).click({ force: true });
    await expect.poll(async () => JSON.parse((await localItem(page, 'quillon-bookmarks'))!).length).toBe(29);

    // Large enough that local storage refuses it; the flush returns only once both writes are done.
    const result = await withStore(
      page,
      async (s, n) => {
        const added = [];
        for (let i = 0; i < n; i++) added.push({ id: `big-${i}`, title: `Big ${i} ${'x'.repeat(120)}`, url: `https://big.example/${i}`, folder: '', tags: [], addedAt: '', favicon: '' });
        s.addBookmarks(added);
        // Called in the same moment as the change, as a close request may come: the flush still finds it.
        const before = localStorage.getItem('quillon-bookmarks');
        await window.__QUILLON_FLUSH__!();
        return { unchangedBefore: JSON.parse(before!).length, marker: localStorage.getItem('quillon-bookmarks') };
      },
      30_000,
    );
    expect(result).toEqual({ unchangedBefore: 29, marker: OVERFLOW_MARKER });
    expect(JSON.parse((await overflowItem(page, 'quillon-bookmarks'))!)).toHaveLength(30_029);
  });

  it('keeps a list far larger than local storage in IndexedDB exactly as its text, wide characters and all', async () => {
    const { page, baseUrl } = session;
    await page.goto(`${baseUrl}/`);
    await page.locator('header h1').waitFor();
    await expect.poll(() => page.locator('[data-library-loading]').count()).toBe(0);
    const added = Array.from({ length: 40_000 }, (_, i) => ({
      id: `wide-${i}`,
      title: i % 3 === 0 ? `\u4e2d\u6587 ${i} \ud83c\udf89` : i % 3 === 1 ? `Caf\u00e9 ${i} "quoted" \\ <&>` : `Plain ${i} ${'x'.repeat(120)}`,
      url: `https://wide.example/${i}`,
      folder: `F\u00f6lder ${i % 40}`,
      tags: ['t\u00e4g'],
      addedAt: '',
      favicon: '',
    }));
    await withStore(
      page,
      async (s, list) => {
        s.addBookmarks(list);
        await window.__QUILLON_FLUSH__!();
      },
      added,
    );
    expect(await localItem(page, 'quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    expect((await overflowItem(page, 'quillon-bookmarks')) === JSON.stringify(added)).toBe(true);

    // Read back at the next start, the list's parts are taken as they were stored; the edits after
    // write only the parts they changed, and each stored text is still the list's own.
    await page.reload();
    await expect.poll(() => withStore(page, (s) => s.bookmarks.length, null), { timeout: 60_000 }).toBe(40_000);
    // A removal, a rename with wide characters, a move to the end, a folder whose records are
    // spread over every part moved into another.
    const edits: Parameters<typeof withStore<null, void>>[1][] = [
      (s) => s.removeBookmark('wide-20001'),
      (s) => s.updateBookmarks([{ id: 'wide-3', title: '\u00e9\ud83c\udf89 renamed' }]),
      (s) => s.moveBookmark('wide-0', 'F\u00f6lder 39', null, 'after'),
      (s) => void s.moveFolder('F\u00f6lder 5', 'F\u00f6lder 6', 'into'),
    ];
    for (const edit of edits) {
      await withStore(page, edit, null);
      await flushStore(page);
      const [stored, expected] = await Promise.all([overflowItem(page, 'quillon-bookmarks'), withStore(page, (s) => JSON.stringify(s.bookmarks), null)]);
      expect(stored === expected).toBe(true);
    }
  });
});
