import type { Page } from 'playwright-core';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { UNSAVED_WARNING } from '../../web/store/messages';
import { OVERFLOW_MARKER } from '../../web/store/persistence/list-storage';
import { namesIn, type PartList } from '../../web/store/persistence/overflow-db';
import { openSession, type Session } from './support/browser';
import { HEAVY_TEST_MS, HEAVY_WAIT_MS } from './support/limits';
import { armListCommit, flushStore, idleOrHeld, interceptWrites, localItem, overflowItem, overflowRecords, releaseWrites, withStore, writeFaults } from './store-page';

let session: Session;

beforeEach(async () => {
  session = await openSession();
  // A blank page on the app's origin, to seed its storage before the app first runs.
  await session.page.route(`${session.baseUrl}/seed`, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>seed</title>' }));
});
afterEach(() => session.close());

async function startWith(items: Record<string, string>) {
  const { page, baseUrl } = session;
  await page.goto(`${baseUrl}/seed`);
  await page.evaluate((seed) => {
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  }, items);
  await page.goto(`${baseUrl}/`);
}

const rustBook = {
  id: 'k9f2a1',
  title: 'The Rust Programming Language',
  url: 'https://doc.rust-lang.org/book/',
  folder: 'Programming/Rust',
  tags: ['rust', 'docs'],
  addedAt: '2024-03-01T09:30:00.000Z',
  favicon: 'https://icons.example/s2/favicons?domain=doc.rust-lang.org&sz=32',
};
const mdn = {
  id: 'p0q7zz',
  title: 'MDN Web Docs',
  url: 'https://developer.mozilla.org/',
  folder: 'Web',
  tags: ['reference', 7, null],
  addedAt: '2023-11-20T18:02:11.000Z',
  favicon: 'https://icons.example/s2/favicons?domain=developer.mozilla.org&sz=32',
  isOrganized: true,
  pinned: { since: '2024-01-01' },
};
const cafe = {
  id: 'x1y2z3',
  title: 'Café “Ünïcode” — 東京',
  url: 'https://café.example/menu?lang=fr',
  folder: 'Lecture / Français',
  tags: [],
  addedAt: '2022-06-05T07:08:09.000Z',
  favicon: '',
};
const broken = { id: 'n3w5', url: 'https://news.example.org', title: null, folder: 3, tags: 'news' };

/** Adds `count` bookmarks `bm-0`, `bm-1` …, record i in `topics[i % topics.length]`: a library far larger than local storage. */
function addArticles(page: Page, count: number, topics: readonly string[]): Promise<void> {
  return withStore(
    page,
    (s, { n, folders }) => {
      const added = [];
      for (let i = 0; i < n; i++) {
        added.push({
          id: `bm-${i}`,
          title: `Article ${i}: notes on distributed systems, caching and the web platform`,
          url: `https://site${i % 977}.example.com/articles/${i}/a-fairly-long-slug-for-the-page`,
          folder: folders[i % folders.length],
          tags: ['reading', `t${i % 50}`],
          addedAt: new Date(Date.UTC(2024, 0, 1) + i * 60_000).toISOString(),
          favicon: `https://icons.example/s2/favicons?domain=site${i % 977}.example.com&sz=32`,
        });
      }
      s.addBookmarks(added);
    },
    { n: count, folders: topics },
  );
}

/** Starts with 30,000 bookmarks in `topics`, kept in IndexedDB. */
async function startOverflowed(topics: readonly string[]): Promise<void> {
  const { page } = session;
  await startWith({});
  await expect.poll(() => localItem(page, 'quillon-bookmarks')).toBe('[]');
  await addArticles(page, 30_000, topics);
  await expect.poll(() => localItem(page, 'quillon-bookmarks'), { timeout: HEAVY_WAIT_MS }).toBe(OVERFLOW_MARKER);
  await flushStore(page);
}

/** The list IndexedDB reads, and whether every part record it holds is one that list names. */
async function storedParts(page: Page): Promise<{ list: PartList; onlyNamed: boolean }> {
  const { list, records } = await overflowRecords(page);
  const named = new Set(namesIn(list as PartList));
  return { list: list as PartList, onlyNamed: records.every((record) => named.has(record)) };
}

/** How many bookmarks and folders the store holds, the folders under `under`, and the folder of each of `ids`. */
function libraryAt(page: Page, under: string, ids: string[]) {
  return withStore(
    page,
    (s, { prefix, wanted }) => ({
      count: s.bookmarks.length,
      folders: s.folders.length,
      under: s.folders.filter((f: string) => f.startsWith(prefix)).length,
      in: wanted.map((id) => s.bookmarks.find((b: { id: string }) => b.id === id)?.folder),
    }),
    { prefix: under, wanted: ids },
  );
}

const READING_TOPICS = Array.from({ length: 400 }, (_, t) => `Reading/Topic ${t}`);
// Every eighth bookmark is in a folder under "Work": that folder's records are in every part.
const SCATTERED_TOPICS = READING_TOPICS.map((topic, t) => (t % 8 === 0 ? `Work/Topic ${t / 8}` : topic));

describe('the store in the built page', () => {
  it('repairs a stored library and writes it back compactly, moving the old AI key out of local storage', async () => {
    await startWith({
      'quillon-bookmarks': JSON.stringify([rustBook, null, 42, 'text', { id: 'orphan' }, { id: 4, url: 'https://x.example' }, [1], mdn, broken, cafe], null, 2),
      'quillon-folders': JSON.stringify(['Web', '', 5, 'Empty folder', null]),
      'quillon-ai-provider': 'Groq',
      'quillon-ai-model': 'llama-3.3-70b',
      'quillon-api-key': 'sk-legacy-4242',
    });
    const { page } = session;
    // Read after the first paint and written after the next: a busy machine takes its time.
    await expect.poll(() => localItem(page, 'quillon-folders')).not.toBe(JSON.stringify(['Web', '', 5, 'Empty folder', null]));

    expect(await localItem(page, 'quillon-bookmarks')).toBe(
      JSON.stringify([rustBook, { ...mdn, tags: ['reference'] }, { id: 'n3w5', url: 'https://news.example.org', title: '', folder: '', tags: [] }, cafe]),
    );
    expect(await localItem(page, 'quillon-folders')).toBe('["Web","Empty folder","Programming/Rust","Lecture / Français"]');
    await expect.poll(() => localItem(page, 'quillon-api-key')).toBeNull();
    expect(
      await withStore(page, (s) => ({ provider: s.aiProvider, model: s.aiModel, key: s.apiKey, count: s.bookmarks.length }), null),
    ).toEqual({ provider: 'deepseek', model: 'llama-3.3-70b', key: 'sk-legacy-4242', count: 4 });
    // The settings are only written by their setters.
    expect(await localItem(page, 'quillon-ai-provider')).toBe('Groq');
  });

  it('keeps a library larger than local storage whole across reloads, edits included', async () => {
    const { page } = session;
    await startWith({});
    await expect.poll(() => localItem(page, 'quillon-bookmarks')).toBe('[]');

    await addArticles(page, 50_000, READING_TOPICS);
    await expect.poll(() => localItem(page, 'quillon-bookmarks'), { timeout: HEAVY_WAIT_MS }).toBe(OVERFLOW_MARKER);
    const kept = await overflowItem(page, 'quillon-bookmarks');
    expect(JSON.parse(kept!)).toHaveLength(50_000);
    // The overflow was a real refusal of this browser's local storage, not a size rule of ours.
    expect(
      await page.evaluate((text) => {
        try {
          localStorage.setItem('probe', text);
          return 'stored';
        } catch (error) {
          return (error as DOMException).name;
        }
      }, kept!),
    ).toBe('QuotaExceededError');
    // The folder list goes with the bookmarks, so that both always come from one state.
    expect(await localItem(page, 'quillon-folders')).toBe(OVERFLOW_MARKER);
    expect(JSON.parse((await overflowItem(page, 'quillon-folders'))!)).toHaveLength(400);

    await withStore(page, (s) => s.updateBookmarks([{ id: 'bm-31337', title: 'Edited after the overflow', tags: [] }]), null);
    await expect.poll(async () => (await overflowItem(page, 'quillon-bookmarks'))?.includes('Edited after the overflow'), { timeout: HEAVY_WAIT_MS }).toBe(true);

    await page.reload({ timeout: HEAVY_WAIT_MS });
    const library = () =>
      withStore(page, (s) => {
        const edited = s.bookmarks.find((b: { id: string }) => b.id === 'bm-31337');
        return { count: s.bookmarks.length, folders: s.folders.length, edited: edited && [edited.title, edited.tags] };
      }, null);
    await expect.poll(library, { timeout: HEAVY_WAIT_MS }).toEqual({ count: 50_000, folders: 400, edited: ['Edited after the overflow', []] });
    expect(await localItem(page, 'quillon-bookmarks')).toBe(OVERFLOW_MARKER);

    // Once it fits again the list returns to local storage; the IndexedDB copy goes once a new
    // start has found that value in its place.
    await withStore(page, (s) => {
      s.clearBookmarks();
      s.addBookmarks([{ id: 'small', title: 'Small', url: 'https://small.example/', folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }]);
    }, null);
    // Clearing writes the empty list at once; the new one is written after the next paint.
    const storedIds = async () => {
      const value: unknown = JSON.parse((await localItem(page, 'quillon-bookmarks')) ?? 'null');
      return Array.isArray(value) ? value.map((b: { id: string }) => b.id) : value;
    };
    await expect.poll(storedIds, { timeout: HEAVY_WAIT_MS }).toEqual(['small']);
    await page.reload({ timeout: HEAVY_WAIT_MS });
    await expect.poll(() => withStore(page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null), { timeout: HEAVY_WAIT_MS }).toEqual(['small']);
    await expect.poll(() => overflowItem(page, 'quillon-bookmarks'), { timeout: HEAVY_WAIT_MS }).toBeUndefined();
  }, HEAVY_TEST_MS);

  it('a folder move all over a long library is stored as an edit, then as parts, and reads whole at every step', async () => {
    const { page } = session;
    await interceptWrites(page);
    await startOverflowed(SCATTERED_TOPICS);
    const before = (await storedParts(page)).list;
    expect(before.recordEdits).toBeUndefined();
    const spots = ['bm-0', 'bm-1', 'bm-15000', 'bm-29992'];

    // 3,750 bookmarks, in every part.
    expect(await withStore(page, (s) => s.moveFolder('Work', 'Reading', 'into'), null)).toBe('Reading/Work');
    // The parts may follow the edit before a look finds it: either will do.
    const written = async () => {
      const { list } = await storedParts(page);
      return list.recordEdits !== undefined || list.parts.join() !== before.parts.join();
    };
    await expect.poll(written, { timeout: HEAVY_WAIT_MS }).toBe(true);
    // Then the edit record goes, with the parts it was applied to.
    const tidied = async () => {
      const { list, onlyNamed } = await storedParts(page);
      return { edited: list.recordEdits !== undefined, rewritten: list.parts.join() !== before.parts.join(), onlyNamed };
    };
    await expect.poll(tidied, { timeout: HEAVY_WAIT_MS }).toEqual({ edited: false, rewritten: true, onlyNamed: true });

    const moved = { count: 30_000, folders: 400, under: 50, in: ['Reading/Work/Topic 0', 'Reading/Topic 1', 'Reading/Work/Topic 25', 'Reading/Work/Topic 49'] };
    await page.reload({ timeout: HEAVY_WAIT_MS });
    await expect.poll(() => libraryAt(page, 'Reading/Work/', spots), { timeout: HEAVY_WAIT_MS }).toEqual(moved);

    // Moved back with the page told of no write after the edit's: the next start has only the
    // edit to read the moved records from.
    await armListCommit(page, 'hold');
    expect(await withStore(page, (s) => s.moveFolder('Reading/Work', 'Reading', 'after'), null)).toBe('Work');
    await expect.poll(async () => (await writeFaults(page)).held, { timeout: HEAVY_WAIT_MS }).toBeGreaterThan(0);
    expect((await storedParts(page)).list.recordEdits).toHaveLength(1);
    await page.reload({ timeout: HEAVY_WAIT_MS });
    const back = { count: 30_000, folders: 400, under: 50, in: ['Work/Topic 0', 'Reading/Topic 1', 'Work/Topic 25', 'Work/Topic 49'] };
    await expect.poll(() => libraryAt(page, 'Work/', spots), { timeout: HEAVY_WAIT_MS }).toEqual(back);
    await flushStore(page);
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
  }, HEAVY_TEST_MS);

  it('keeps what the stored list names when the engine reports a landed commit as failed', async () => {
    const { page } = session;
    await interceptWrites(page);
    await startOverflowed(READING_TOPICS);
    const before = (await storedParts(page)).list;

    await armListCommit(page, 'fail');
    await withStore(page, (s) => s.updateBookmarks([{ id: 'bm-12345', title: 'Edited while the disk was full' }]), null);
    // The page believes the write failed, and says so.
    await page.getByText(UNSAVED_WARNING).first().waitFor({ timeout: HEAVY_WAIT_MS });
    expect((await writeFaults(page)).reportedFailed).toBe(true);
    // The sweep that follows the failed write.
    await expect.poll(async () => (await writeFaults(page)).writesAfterFailure, { timeout: HEAVY_WAIT_MS }).toBeGreaterThan(0);
    await flushStore(page);
    // The commit landed: the list read next is the edited one, and every record it names is kept.
    const { list, records } = await overflowRecords(page);
    expect((list as PartList).parts).not.toEqual(before.parts);
    expect(namesIn(list as PartList).filter((name) => !records.includes(name))).toEqual([]);

    await page.reload({ timeout: HEAVY_WAIT_MS });
    const library = () => withStore(page, (s) => ({ count: s.bookmarks.length, edited: s.bookmarks.find((b: { id: string }) => b.id === 'bm-12345')?.title }), null);
    await expect.poll(library, { timeout: HEAVY_WAIT_MS }).toEqual({ count: 30_000, edited: 'Edited while the disk was full' });
    await flushStore(page);
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
  }, HEAVY_TEST_MS);

  it('a library that fits again is read back whole after a write to IndexedDB queued before it ends after it', async () => {
    const { page } = session;
    await startOverflowed(READING_TOPICS);

    // The start's sweep is heard of only when let through: the writes after it wait in turn.
    await interceptWrites(page, { heldFromStart: true });
    await page.reload({ timeout: HEAVY_WAIT_MS });
    await expect.poll(() => withStore(page, (s) => s.bookmarks.length, null), { timeout: HEAVY_WAIT_MS }).toBe(30_000);
    await expect.poll(async () => (await writeFaults(page)).held, { timeout: HEAVY_WAIT_MS }).toBe(1);
    // The start's own write of the library waits behind the sweep; clearing writes local storage at once.
    await withStore(page, (s) => {
      void window.__QUILLON_FLUSH__!();
      s.clearBookmarks();
    }, null);
    expect(await localItem(page, 'quillon-bookmarks')).toBe('[]');
    // The waiting write begins, on the cleared library; what it stores completes unheard.
    await releaseWrites(page, false);
    await idleOrHeld(page);
    await withStore(page, (s) => {
      s.addBookmarks([{ id: 'small', title: 'Small', url: 'https://small.example/', folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }]);
      void window.__QUILLON_FLUSH__!();
    }, null);
    expect(JSON.parse((await localItem(page, 'quillon-bookmarks'))!)).toHaveLength(1);
    await releaseWrites(page, true);
    await flushStore(page);

    await page.reload({ timeout: HEAVY_WAIT_MS });
    await expect.poll(() => withStore(page, (s) => s.bookmarks.map((b: { id: string }) => b.id), null), { timeout: HEAVY_WAIT_MS }).toEqual(['small']);
  }, HEAVY_TEST_MS);
});
