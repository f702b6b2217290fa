// Push figures in Chromium: building bookmarks.json and its base64 for 10,000 and 100,000 bookmarks,
// beside one compact JSON.stringify of the same list as the floor (goal: within 2x).
import { fmt, openEntryPage } from './support/entry-page.mjs';

const RUNS = 7;

const { browser, run, close } = await openEntryPage('bench/sync/entry.ts', 'syncBench');
try {
  console.log(`sync benchmarks in Chromium ${browser.version()}, median of ${RUNS} runs`);
  for (const n of [10_000, 100_000]) {
    const r = await run('push', n, RUNS);
    console.log(
      `push file of ${n} bookmarks (${(r.chars / 1e6).toFixed(1)} M base64 chars): ${fmt(r.file)} (${r.hasNative ? 'engine base64' : 'table base64'}); ` +
        `table base64 ${fmt(r.table)}; floor JSON.stringify ${fmt(r.floor)}; ratio ${(r.file / r.floor).toFixed(2)}x, table ${(r.table / r.floor).toFixed(2)}x`,
    );
    console.log(`  of which: indented text ${fmt(r.parts.indent)}, UTF-8 ${fmt(r.parts.utf8)}, base64 ${fmt(r.parts.base64)}`);
  }
} finally {
  await close();
}
