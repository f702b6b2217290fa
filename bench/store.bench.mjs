// Store figures in Chromium: loading, adding, updating, moving folders and saving at 10,000 and 100,000 bookmarks.
import { fmt, openEntryPage } from './support/entry-page.mjs';

const RUNS = 7;
// Small figures on a busy machine: more runs than the rest.
const UPDATE_RUNS = 31;

const { browser, run, close } = await openEntryPage('bench/store/entry.ts', 'storeBench');
try {
  console.log(`store benchmarks in Chromium ${browser.version()}, median of ${RUNS} runs`);
  for (const n of [10_000, 100_000]) {
    const r = await run('load', n, RUNS);
    console.log(
      `load ${n} stored bookmarks (${(r.chars / 1e6).toFixed(1)} M chars): ${fmt(r.load)}; bare JSON.parse ${fmt(r.parse)}; ratio ${(r.load / r.parse).toFixed(2)}x`,
    );
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('add', n, RUNS);
    console.log(`addBookmarks ${n} into ${n} (half known): ${fmt(r.ms)}; with the records by id ${fmt(r.indexed)}`);
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('update', n, 1_000, UPDATE_RUNS);
    console.log(
      `updateBookmarks of ${r.count} titles in ${n}: ${fmt(r.ms)}; floor, one copy of the list: ${fmt(r.floor)} (median of ${UPDATE_RUNS})`,
    );
  }
  for (const [folders, bookmarks] of [[1_000, 10_000], [10_000, 100_000]]) {
    const r = await run('move', folders, bookmarks, RUNS);
    console.log(`moveFolder in ${folders} folders and ${bookmarks} bookmarks: ${fmt(r.ms)}`);
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('save', n, RUNS);
    console.log(
      `save ${n} bookmarks: ${fmt(r.ms)} (JSON.stringify ${fmt(r.stringify)}, kept in ${r.where}); read back at start ${fmt(r.readBack)}`,
    );
  }
} finally {
  await close();
}
