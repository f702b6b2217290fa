// AI organizer figures in Chromium: request size and build time, applying results and merging
// copies, each beside its floor.
import { fmt, openEntryPage } from './support/entry-page.mjs';

// Small cases take a few ms: more rounds keep the median steady on a busy machine.
const runsFor = (n) => (n <= 1_000 ? 51 : n <= 10_000 ? 15 : 7);
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

const { browser, run, close } = await openEntryPage('bench/ai/entry.ts', 'aiBench');
try {
  console.log(`AI organizer benchmarks in Chromium ${browser.version()}, median of 51 / 15 / 7 runs for 1,000 / 10,000 / 100,000`);
  for (const n of [1_000, 10_000, 100_000]) {
    const r = await run('build', n, runsFor(n));
    console.log(
      `request for ${n} bookmarks: body ${mb(r.bodyBytes)} (the same fields as JSON ${mb(r.floorBytes)}); build ${fmt(r.ms)}; floor one JSON.stringify of those fields ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x`,
    );
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('apply', n, runsFor(n));
    console.log(
      `apply ${n} results: ${fmt(r.ms)}; floor JSON.parse of the answer + one copying pass over the library ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x`,
    );
  }
  for (const copies of [1_000, 10_000]) {
    const r = await run('merge', 100_000, copies, runsFor(100_000));
    console.log(
      `merge ${r.copies} copies out of 100000: store update ${fmt(r.ms)}; floor one pass over the list ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x; with finding the copies ${fmt(r.whole)}`,
    );
  }
} finally {
  await close();
}
