// Bookmarks page figures in Chromium at 10,000 and 100,000 bookmarks: showing the page,
// keystroke to painted frame in search, frames while scrolling list and grid, and the writers.
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { buildApp, serveApp } from './bookmarks/app-server.mjs';
import { generateLibrary } from './bookmarks/library.mjs';
import { deleteShownCard, editByClick, installPageProbes, installProbes, showView, storeLibrary } from './bookmarks/page-probes.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const SIZES = [10_000, 100_000];
// `node bench/bookmarks.bench.mjs edits` prints only showing the page and the edits.
const EDITS_ONLY = process.argv.includes('edits');
const EDIT_RUNS = 5;
// An AI run's apply of new titles: every hundredth bookmark at 100,000.
const RENAMES = 1_000;
const KEYSTROKES = 'example guide';
const SEARCH_STEPS = ['e', 'ex', 'exa', 'exam', 'ex', 'e', '', 'g', 'gu', 'gui', 'guid', 'guide', 'gui', 'g', ''];
const SCROLL_FRAMES = 600;
// A quick wheel or trackpad flick: about 3,000 px a second.
const FLICK_STEP = 48;
const WRITER_RUNS = 5;
// No frame while typing or scrolling may take longer than this.
const LONG_FRAME_MS = 100;
// Beyond what local storage holds, the store keeps the list in IndexedDB.
const LOCAL_STORAGE_LIMIT = 20_000;

async function bundleWriters() {
  const [output] = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: { write: false, minify: true, lib: { entry: 'bench/bookmarks/writers-entry.ts', formats: ['iife'], name: 'writersBenchBundle' } },
  });
  return output.output[0].code;
}

const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

async function seed(page, base, count) {
  await page.goto(`${base}/__blank`);
  const overflow = count > LOCAL_STORAGE_LIMIT;
  await page.evaluate(`(${storeLibrary})({ text: JSON.stringify((${generateLibrary})(${count})), overflow: ${overflow} })`);
}

async function openPage(context, base, count) {
  const page = await context.newPage();
  await seed(page, base, count);
  await page.addInitScript(installProbes);
  await page.addInitScript(installPageProbes);
  await page.goto(`${base}/`);
  await page.waitForFunction(() => window.benchProbe.marks.painted !== undefined, null, { timeout: 120_000 });
  const marks = await page.evaluate(() => window.benchProbe.marks);
  return { page, marks };
}

async function measureTyping(page) {
  const field = page.getByPlaceholder('Search bookmarks by title, URL, or tag...');
  await field.click();
  await page.evaluate(() => (window.benchProbe.paints.length = 0));
  for (const key of [...KEYSTROKES, ...Array(KEYSTROKES.length).fill('Backspace')]) {
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    await page.waitForFunction((n) => window.benchProbe.paints.filter((p) => p.type === 'keydown').length >= n, 1);
    const paints = await page.evaluate(() => window.benchProbe.paints.splice(0));
    page.typed = [...(page.typed ?? []), ...paints.filter((p) => p.type === 'keydown').map((p) => p.ms)];
  }
  return page.typed;
}

async function measureScroll(page, view, step) {
  await page.getByRole('button', { name: view === 'list' ? 'List view' : 'Grid view' }).click();
  await page.waitForSelector('[data-virtual-list] > [data-row-index]');
  const run = await page.evaluate(([frames, px]) => window.benchScroll(frames, px), [SCROLL_FRAMES, step]);
  const gaps = run.stamps.slice(1).map((t, i) => t - run.stamps[i]);
  const seconds = (run.stamps.at(-1) - run.stamps[0]) / 1000;
  return { fps: gaps.length / seconds, p95: percentile(gaps, 0.95), worst: Math.max(...gaps), long: gaps.filter((g) => g > LONG_FRAME_MS).length, run };
}

async function measureEdit(page, name, args) {
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));
  return page.evaluate(`(${editByClick})(${JSON.stringify({ name, args })})`);
}

async function measureShownDelete(page, view) {
  await page.evaluate(`(${showView})(${JSON.stringify(view)})`);
  const result = await page.evaluate(`(${deleteShownCard})()`);
  // The other edits are taken in grid view, at the top of the library.
  await page.evaluate(`(${showView})('grid')`);
  return result;
}

/** The median of a few runs of each edit, beside the engine's floor for a click. */
async function measureEdits(page, count) {
  const runs = async (make) => {
    const results = [];
    for (let run = 0; run < EDIT_RUNS; run += 1) results.push(await make(run));
    return { painted: median(results.map((r) => r.painted)), stored: median(results.map((r) => r.stored)) };
  };
  const every = Math.max(1, Math.floor(count / RENAMES));
  const figures = {
    floor: await runs(() => measureEdit(page, null, [])),
    remove: await runs((run) => measureEdit(page, 'removeBookmark', [`bench-${run * 7 + 1}`])),
    rename: await runs((run) =>
      measureEdit(page, 'updateBookmarks', [
        Array.from({ length: RENAMES }, (_, i) => ({ id: `bench-${i * every + 2}`, title: `Renamed ${run} ${i}` })),
      ]),
    ),
    // Back and forth, so that every run moves the same folder with all that it holds.
    move: await runs((run) => measureEdit(page, 'moveFolder', run % 2 === 0 ? ['Work', 'Personal', 'into'] : ['Personal/Work', 'Personal', 'before'])),
    shownGrid: await runs(() => measureShownDelete(page, 'grid')),
    shownList: await runs(() => measureShownDelete(page, 'list')),
  };
  const line = (label, f) =>
    console.log(`  ${label}: to painted frame ${ms(f.painted)} (${(f.painted / figures.floor.painted).toFixed(2)}x the floor); stored ${ms(f.stored)} after the click`);
  console.log(`  edits, median of ${EDIT_RUNS} each; floor: a click that changes no state, to painted frame ${ms(figures.floor.painted)}`);
  console.log(`  load average (1, 5, 15 min) on ${cpus().length} cores after the edits: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  line('removeBookmark of one bookmark', figures.remove);
  line(`updateBookmarks renaming ${RENAMES} bookmarks`, figures.rename);
  line('moveFolder of a top-level folder and its subfolders', figures.move);
  line('deleting the first card in view by its Remove button, grid view', figures.shownGrid);
  line('deleting the first card in view by its Delete button, list view', figures.shownList);
}

async function measureRemoval(page) {
  await page.evaluate(() => (window.benchProbe.paints.length = 0));
  await page.locator('[data-bookmark-card] :is(button[aria-label^="Delete "], button[aria-label^="Remove "])').first().click({ force: true });
  await page.waitForFunction(() => window.benchProbe.paints.some((p) => p.type === 'click'));
  return page.evaluate(() => window.benchProbe.paints.find((p) => p.type === 'click').ms);
}

const outDir = await mkdtemp(join(tmpdir(), 'quillon-bookmarks-bench-'));
await buildApp(outDir);
const server = await serveApp(outDir, {
  '/__blank': '<!doctype html>',
  '/__writers': `<!doctype html><meta charset="utf-8"><script>${await bundleWriters()}</script>`,
});
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  // As in the browser tests: no reaching for the network.
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});
try {
  console.log(`Bookmarks page benchmarks in Chromium ${browser.version()} (headless, software rendering), window 1280x800`);
  for (const count of SIZES) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const { page, marks } = await openPage(context, base, count);
    const where = count > LOCAL_STORAGE_LIMIT ? 'IndexedDB' : 'local storage';
    console.log(`\n${count} bookmarks (stored in ${where})`);
    console.log(`  show: navigation to first painted cards ${ms(marks.painted)}; stored list parsed to cards painted ${ms(marks.painted - marks.parsed)}`);
    await measureEdits(page, count);
    if (EDITS_ONLY) {
      await context.close();
      continue;
    }
    const typed = await measureTyping(page);
    console.log(`  search keystroke to next painted frame: median ${ms(median(typed))}, p95 ${ms(percentile(typed, 0.95))}, worst ${ms(Math.max(...typed))} over ${typed.length} keys; over ${LONG_FRAME_MS} ms: ${typed.filter((t) => t > LONG_FRAME_MS).length}`);
    console.log(`  delete one card to next painted frame: ${ms(await measureRemoval(page))}`);
    const work = await page.evaluate((texts) => window.benchSearchWork(texts), SEARCH_STEPS);
    console.log(`  search change, script and layout only: median ${ms(median(work))}, worst ${ms(Math.max(...work))} over ${work.length} changes`);
    for (const view of ['list', 'grid']) {
      const s = await measureScroll(page, view);
      console.log(
        `  scroll ${view} top to bottom (${(s.run.max / 1e6).toFixed(2)} M px in ${SCROLL_FRAMES} frames): ${s.fps.toFixed(1)} fps, frame p95 ${ms(s.p95)}, worst ${ms(s.worst)}, over ${LONG_FRAME_MS} ms: ${s.long}; last row drawn ${s.run.lastDrawn}`,
      );
      const f = await measureScroll(page, view, FLICK_STEP);
      console.log(`  scroll ${view} at ${FLICK_STEP} px a frame for ${SCROLL_FRAMES} frames: ${f.fps.toFixed(1)} fps, frame p95 ${ms(f.p95)}, worst ${ms(f.worst)}, over ${LONG_FRAME_MS} ms: ${f.long}`);
    }
    await context.close();

    const writersPage = await browser.newPage();
    await writersPage.goto(`${base}/__writers`);
    const results = await writersPage.evaluate(`window.writersBench((${generateLibrary})(${count}), ${WRITER_RUNS})`);
    for (const r of results) console.log(`  ${r.name}: ${ms(r.ms)} (${(r.chars / 1e6).toFixed(1)} M chars), median of ${WRITER_RUNS}`);
    await writersPage.close();
  }
} finally {
  await browser.close();
  server.close();
  await rm(outDir, { recursive: true, force: true });
}
