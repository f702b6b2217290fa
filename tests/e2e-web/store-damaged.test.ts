import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { OVERFLOW_MARKER } from '../../web/store/persistence/list-storage';
import { BOOKMARKS_LEFT_OUT, FOLDERS_LEFT_OUT, FOLDERS_UNREADABLE, LIBRARY_MISSING, LIBRARY_UNREADABLE } from '../../web/store/messages';
import { openSession, type Session } from './support/browser';
import { flushStore, localItem, overflowItem, seedOrigin, type StoredSeed } from './store-page';

let session: Session;
beforeEach(async () => {
  session = await openSession();
});
afterEach(() => session.close());

const cut = '[{"id":"a1","title":"Half a record","url":"https://half.exa';
// Far more than local storage holds, as an overflowed library is.
const bigCut = `[${'{"id":"x","title":"Padding","url":"https://pad.example/","folder":"","tags":[]},'.repeat(90_000)}{"id":"x","ti`;
// Wide characters and a lone surrogate, which the copy must keep exactly as they were read.
const bigOddCut = `${bigCut.slice(0, 1000)}\u4e2d\ud83c\udf89\ud800${bigCut.slice(1000)}`;
const good = JSON.stringify([{ id: 'k', title: 'Kept', url: 'https://kept.example/', folder: 'Docs', tags: [], addedAt: '', favicon: '' }]);
const notAList = `{"bookmarks":${good}}`;
const numberIds = `[${good.slice(1, -1)},{"id":7,"title":"Seven","url":"https://seven.example/"}]`;

interface DamagedCase {
  name: string;
  seed: StoredSeed;
  notice: string;
  /** Where the copy must be, and what it must hold; none when nothing was left to keep. */
  copy?: { key: string; text: string; inIndexedDb?: boolean };
  list: { key: string; text: string };
}

const cases: DamagedCase[] = [
  {
    name: 'a bookmark list that is not JSON',
    seed: { local: { 'quillon-bookmarks': cut } },
    notice: LIBRARY_UNREADABLE,
    copy: { key: 'quillon-bookmarks.unreadable', text: cut },
    list: { key: 'quillon-bookmarks', text: '[]' },
  },
  {
    name: 'a bookmark list that is JSON but no list',
    seed: { local: { 'quillon-bookmarks': notAList } },
    notice: LIBRARY_UNREADABLE,
    copy: { key: 'quillon-bookmarks.unreadable', text: notAList },
    list: { key: 'quillon-bookmarks', text: '[]' },
  },
  {
    name: 'a bookmark list with a record the reading rules leave out',
    seed: { local: { 'quillon-bookmarks': numberIds } },
    notice: BOOKMARKS_LEFT_OUT(1),
    copy: { key: 'quillon-bookmarks.unreadable', text: numberIds },
    list: { key: 'quillon-bookmarks', text: good },
  },
  {
    name: 'a folder list that is not JSON',
    seed: { local: { 'quillon-bookmarks': good, 'quillon-folders': '["Docs","Emp' } },
    notice: FOLDERS_UNREADABLE,
    copy: { key: 'quillon-folders.unreadable', text: '["Docs","Emp' },
    list: { key: 'quillon-folders', text: '["Docs"]' },
  },
  {
    name: 'a folder list with entries that are not paths',
    seed: { local: { 'quillon-bookmarks': good, 'quillon-folders': '["A","",5,"B"]' } },
    notice: FOLDERS_LEFT_OUT(2),
    copy: { key: 'quillon-folders.unreadable', text: '["A","",5,"B"]' },
    list: { key: 'quillon-folders', text: '["A","B","Docs"]' },
  },
  {
    name: 'a marker whose IndexedDB copy is missing',
    seed: { local: { 'quillon-bookmarks': OVERFLOW_MARKER } },
    notice: LIBRARY_MISSING,
    list: { key: 'quillon-bookmarks', text: '[]' },
  },
  {
    name: 'a marker whose IndexedDB copy is damaged',
    seed: { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflow: { 'quillon-bookmarks': bigCut } },
    notice: LIBRARY_UNREADABLE,
    copy: { key: 'quillon-bookmarks.unreadable', text: bigCut, inIndexedDb: true },
    list: { key: 'quillon-bookmarks', text: '[]' },
  },
  {
    name: 'a marker whose IndexedDB copy is damaged and holds a lone surrogate',
    seed: { local: { 'quillon-bookmarks': OVERFLOW_MARKER }, overflow: { 'quillon-bookmarks': bigOddCut } },
    notice: LIBRARY_UNREADABLE,
    copy: { key: 'quillon-bookmarks.unreadable', text: bigOddCut, inIndexedDb: true },
    list: { key: 'quillon-bookmarks', text: '[]' },
  },
];

describe('damaged stored data', () => {
  it.each(cases)('$name: says so once, keeps what it could not read, then writes the list back', async ({ seed, notice, copy, list }) => {
    const { page, baseUrl } = session;
    await seedOrigin(page, baseUrl, seed);
    await page.goto(`${baseUrl}/`);
    await page.getByText(notice).waitFor();
    await flushStore(page);

    if (copy?.inIndexedDb) {
      expect(await localItem(page, copy.key)).toBe(OVERFLOW_MARKER);
      expect((await overflowItem(page, copy.key)) === copy.text).toBe(true);
    } else if (copy) {
      expect(await localItem(page, copy.key)).toBe(copy.text);
    }
    expect(await localItem(page, list.key)).toBe(list.text);
    expect(await page.getByText(notice).count()).toBe(1);

    // The copy is never read as a library: the next start finds nothing to tell.
    await page.reload();
    await page.locator('header h1').waitFor();
    await expect.poll(() => page.locator('[data-library-loading]').count()).toBe(0);
    await flushStore(page);
    expect(await page.getByText(notice).count()).toBe(0);
    if (copy && !copy.inIndexedDb) expect(await localItem(page, copy.key)).toBe(copy.text);
  });
});

describe('an IndexedDB copy without its local-storage entry', () => {
  it('is read as the library, without a notice', async () => {
    const { page, baseUrl } = session;
    // As when local storage's own database was lost while the library lived in IndexedDB.
    await seedOrigin(page, baseUrl, { overflow: { 'quillon-bookmarks': good } });
    await page.goto(`${baseUrl}/`);
    await page.getByText('Kept', { exact: true }).waitFor();
    await flushStore(page);
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
    expect(await overflowItem(page, 'quillon-bookmarks')).toBe(good);
  });
});
