// Bundled into the benchmark page: the store's pure parts and its real storage, nothing else.
import { createListParts } from '../../web/store/persistence/list-parts';
import { createListStorage } from '../../web/store/persistence/list-storage';
import { loadLibrary } from '../../web/store/persistence/load-library';
import { addBookmarks, moveFolder, updateBookmarks } from '../../web/store/records/operations';
import { recordsById } from '../../web/store/records/records-by-id';
import { createOverflowDb } from '../../web/store/persistence/overflow-db';
import { readStoredLibrary } from '../../web/store/persistence/stored-library';
import type { Bookmark, LibraryState } from '../../web/store/records/types';

function library(bookmarkCount: number, folderCount: number, offset = 0): LibraryState {
  const folders: string[] = [];
  for (let i = 0; i < folderCount; i++) folders.push(i % 10 === 0 ? `Area ${i}` : `Area ${i - (i % 10)}/Topic ${i}`);
  const bookmarks: Bookmark[] = [];
  for (let i = offset; i < offset + bookmarkCount; i++) {
    bookmarks.push({
      id: `bm-${i}`,
      title: `Article ${i}: notes on distributed systems and caching`,
      url: `https://site${i % 977}.example.com/articles/${i}/slug`,
      folder: folders[i % folderCount],
      tags: ['reading', `t${i % 50}`],
      addedAt: new Date(Date.UTC(2024, 0, 1) + i * 60_000).toISOString(),
      favicon: `https://icons.example/s2/favicons?domain=site${i % 977}.example.com&sz=32`,
    });
  }
  return { bookmarks, folders };
}

function median(runs: number, fn: () => void): number {
  const times: number[] = [];
  for (let r = 0; r < runs; r++) {
    const start = performance.now();
    fn();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

async function medianAsync(runs: number, fn: () => Promise<void>): Promise<number> {
  const times: number[] = [];
  for (let r = 0; r < runs; r++) {
    const start = performance.now();
    await fn();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

const noLog = () => {};

function load(n: number, runs: number) {
  const stored = library(n, Math.max(1, n / 10));
  const bookmarks = JSON.stringify(stored.bookmarks);
  const folders = JSON.stringify(stored.folders);
  const parse: number[] = [];
  const loaded: number[] = [];
  const timeParse = () =>
    median(1, () => {
      JSON.parse(bookmarks);
      JSON.parse(folders);
    });
  const timeLoad = () => median(1, () => void loadLibrary({ bookmarks, folders, aiProvider: 'groq', aiModel: '' }, noLog));
  for (let r = 0; r <= runs; r++) {
    // Turn about, so that neither side always follows the other's garbage.
    let p: number, l: number;
    if (r % 2 === 0) {
      p = timeParse();
      l = timeLoad();
    } else {
      l = timeLoad();
      p = timeParse();
    }
    if (r === 0) continue; // warm-up
    parse.push(p);
    loaded.push(l);
  }
  const mid = (xs: number[]) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  return { n, chars: bookmarks.length, parse: mid(parse), load: mid(loaded) };
}

function add(n: number, runs: number) {
  const start = library(n, Math.max(1, n / 10));
  const incoming = library(n, Math.max(1, n / 10), n / 2).bookmarks; // half of them already known
  // As the store has it once the library is shown: built after an earlier paint.
  const byId = recordsById(start.bookmarks, true);
  return { n, ms: median(runs, () => void addBookmarks(start, incoming)), indexed: median(runs, () => void addBookmarks(start, incoming, byId)) };
}

function update(n: number, count: number, runs: number) {
  const state = library(n, Math.max(1, n / 10));
  const every = Math.max(1, Math.floor(n / count));
  // An AI run's apply of new titles, spread over the whole library.
  const updates = Array.from({ length: count }, (_, i) => ({ id: `bm-${i * every + 2}`, title: `Renamed ${i}` }));
  const op: number[] = [];
  const floor: number[] = [];
  // In turns, so that a busy spell of the machine falls on both alike.
  for (let r = 0; r < runs; r++) {
    let start = performance.now();
    void state.bookmarks.slice();
    floor.push(performance.now() - start);
    start = performance.now();
    void updateBookmarks(state, updates);
    op.push(performance.now() - start);
  }
  const mid = (times: number[]) => times.sort((x, y) => x - y)[Math.floor(runs / 2)];
  return { n, count, ms: mid(op), floor: mid(floor) };
}

function move(folders: number, bookmarks: number, runs: number) {
  const state = library(bookmarks, folders);
  // A top-level area with its ten topics moves into another: every path and bookmark below it is renamed.
  return { folders, bookmarks, ms: median(runs, () => void moveFolder(state, 'Area 10', `Area ${folders - 10}`, 'into')) };
}

async function save(n: number, runs: number) {
  const db = createOverflowDb();
  const parts = createListParts<Bookmark>();
  const lists = createListStorage(
    () => localStorage,
    db,
    () => {
      throw new Error('IndexedDB refused the benchmark library');
    },
    parts,
  );
  const { bookmarks } = library(n, Math.max(1, n / 10));
  // New records each run: every part is new, as in a first write.
  const copies = Array.from({ length: runs }, () => bookmarks.map((b) => ({ ...b })));
  let stringify = 0;
  let run = 0;
  const ms = await medianAsync(runs, async () => {
    const start = performance.now();
    const list = copies[run++];
    parts.parts(list);
    stringify += performance.now() - start;
    await lists.write({ bookmarks: list, folders: '[]' });
  });
  const where = localStorage.getItem('quillon-bookmarks')?.startsWith('[') ? 'local storage' : 'IndexedDB';
  const start = performance.now();
  const loaded = (await readStoredLibrary(lists, () => localStorage, noLog))?.library;
  const readBack = performance.now() - start;
  if (loaded?.bookmarks.length !== n) throw new Error('the saved library did not read back whole');
  // The next size starts from nothing stored.
  localStorage.removeItem('quillon-bookmarks');
  localStorage.removeItem('quillon-folders');
  await db.clear();
  return { n, ms, stringify: stringify / runs, where, readBack };
}

Object.assign(window, { storeBench: { load, add, update, move, save } });
