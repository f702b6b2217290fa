// One edit at a time at 2,000, 30,000 and 100,000 bookmarks, in the real program (WebKitGTK under
// Xvfb, driven through WebKitWebDriver) and in Chromium: a card deleted through its own Delete
// control, a rename as an AI run applies one result, a bookmark move and a folder move with the
// Folder Tree shown. For each, the longest gap between painted frames in the 4 s after the click
// beside that of a click that changes nothing, and the time from the click until storage took
// the list beside the same text written the plain way (one `setItem`, or one IndexedDB put from
// the page), each floor from the same page and run. The moves are the store's operations called
// from a click while the tree is shown, not pointer drags: a folder drop draws a predicted tree
// first and hands the move to the store after that paint.
// QUILLON_BENCH_BUSY=N runs N busy loops beside the whole run; QUILLON_BENCH_SIZES,
// QUILLON_BENCH_RUNS, QUILLON_BENCH_ENGINES (real,chromium) and QUILLON_BENCH_EDITS (delete,
// rename,bookmarkMove,folderMove) choose what is measured.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { buildApp, openLibraryPage, serveApp } from './app-server.mjs';
import { installWriteProbe, plainWrite, showPage, watchEdit } from './edit-watch-probes.mjs';
import { LOCAL_STORAGE_LIMIT, PROGRAM, inTestSession, probeBeforeStart, seedProgram, startProgram, untilInPage } from './program-driver.mjs';

inTestSession(import.meta.url);

const SIZES = (process.env.QUILLON_BENCH_SIZES ?? '2000,30000,100000').split(',').map(Number);
const RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 3);
const ENGINES = (process.env.QUILLON_BENCH_ENGINES ?? 'real,chromium').split(',');
const BUSY_LOOPS = Number(process.env.QUILLON_BENCH_BUSY ?? 0);
const EDITS = process.env.QUILLON_BENCH_EDITS?.split(',');
const WATCH_MS = 4000;
// A busy machine may take many seconds; a write never seen is printed as such.
const STORE_LIMIT_MS = 120_000;
const LONG_FRAME_MS = 100;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
const ms = (value) => (value === null ? 'never' : `${Math.round(value)} ms`);

// Each edit of a run, by name: what it calls, and the page it is made on.
function editsOf(count, run) {
  const middle = Math.floor(count / 2) + run;
  return {
    delete: { page: 'Bookmarks', edit: 'delete', args: [] },
    rename: { page: 'Bookmarks', edit: 'updateBookmarks', args: [[{ id: `bench-${middle}`, title: `Renamed ${run}`, isOrganized: true }]] },
    bookmarkMove: { page: 'Folders', edit: 'moveBookmark', args: [`bench-${middle + 10}`, run % 2 === 0 ? 'Reading' : 'Dev', null, 'after'] },
    // Back and forth, so that every run moves the same folder with all that it holds.
    folderMove: { page: 'Folders', edit: 'moveFolder', args: run % 2 === 0 ? ['Work', 'Personal', 'into'] : ['Personal/Work', 'Personal', 'before'] },
  };
}
const ALL_LABELS = {
  delete: 'delete one card by its own Delete control',
  rename: 'rename of one bookmark as the AI apply of one result',
  bookmarkMove: 'bookmark move, Folder Tree shown',
  folderMove: 'folder move with its subfolders, Folder Tree shown',
};
const LABELS = Object.fromEntries(Object.entries(ALL_LABELS).filter(([key]) => EDITS === undefined || EDITS.includes(key)));

/** Floors and edits taken in turns, so a busy spell of the machine falls on each alike. */
async function measure(page, count) {
  const overflow = count > LOCAL_STORAGE_LIMIT;
  const figures = { floorFrame: [], floorWrite: [], floorWriteEmpty: [] };
  for (const key of Object.keys(LABELS)) figures[key] = [];
  let shown = 'Bookmarks';
  const show = async (entry) => {
    if (shown !== entry) await page.run(`await (${showPage})(args[0]);`, entry);
    shown = entry;
  };
  for (let run = 0; run < RUNS; run += 1) {
    // The floors are taken on the Bookmarks page before the first edit of each run.
    await show('Bookmarks');
    figures.floorFrame.push((await page.run(`return (${watchEdit})(args[0]);`, { edit: 'floor', args: [], watchMs: WATCH_MS, storeLimitMs: 0 })).longest);
    const { empty, over } = await page.run(`return (${plainWrite})(args[0]);`, { overflow });
    figures.floorWrite.push(over);
    figures.floorWriteEmpty.push(empty);
    for (const [key, { page: entry, edit, args }] of Object.entries(editsOf(count, run))) {
      if (!(key in LABELS)) continue;
      await show(entry);
      figures[key].push(await page.run(`return (${watchEdit})(args[0]);`, { edit, args, watchMs: WATCH_MS, storeLimitMs: STORE_LIMIT_MS }));
    }
  }
  await show('Bookmarks');
  return figures;
}

async function realProgram(work, count) {
  const dataHome = join(work, `real-${count}`);
  await seedProgram(dataHome, count);
  for (let attempt = 1; ; attempt += 1) {
    const program = await startProgram({ dataHome, env: { QUILLON_BIN: PROGRAM }, capabilities: { pageLoadStrategy: 'none' } });
    try {
      if ((await probeBeforeStart(program)) === 'installed') {
        await program.run(`(${installWriteProbe})();`);
        await program.run(untilInPage('window.benchProbe.marks.painted !== undefined && window.__QUILLON_FLUSH__ !== undefined'));
        // Loading writes the repaired lists back: edits start once that has settled.
        await program.run('await window.__QUILLON_FLUSH__();');
        const figures = await measure({ run: (script, ...args) => program.run(script, ...args) }, count);
        await program.closeWindow();
        await program.exitStatus();
        return figures;
      }
    } finally {
      await program.stop();
    }
    // The driver came after the first cards: start again so every run sees the same page.
    if (attempt === 10) throw new Error('the driver came too late at every start');
  }
}

async function inChromium(browser, base, count) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  try {
    const page = await openLibraryPage(context, base, count, [installWriteProbe]);
    await page.waitForFunction(() => window.benchProbe.marks.painted !== undefined && window.__QUILLON_FLUSH__ !== undefined, null, { timeout: 300_000 });
    await page.evaluate(() => window.__QUILLON_FLUSH__());
    // The driver's call: a script whose `args` are given after it, as in WebDriver.
    return await measure({ run: (script, ...args) => page.evaluate(`(async (args) => { ${script} })(${JSON.stringify(args)})`) }, count);
  } finally {
    await context.close();
  }
}

function report(engine, count, figures) {
  const floorFrame = median(figures.floorFrame);
  const floorWrite = median(figures.floorWrite);
  const floorWriteEmpty = median(figures.floorWriteEmpty);
  console.log(`\n${engine}, ${count.toLocaleString('en')} bookmarks (${count > LOCAL_STORAGE_LIMIT ? 'IndexedDB' : 'local storage'}), median of ${RUNS}, load ${load()} after`);
  console.log(`  floor: longest frame after a click that changes nothing ${ms(floorFrame)} (runs ${figures.floorFrame.map(ms).join(', ')}); plain write of the list's text over the one stored ${ms(floorWrite)} (runs ${figures.floorWrite.map(ms).join(', ')}), into an empty key ${ms(floorWriteEmpty)} (runs ${figures.floorWriteEmpty.map(ms).join(', ')})`);
  for (const [key, label] of Object.entries(LABELS)) {
    const runs = figures[key];
    const longest = median(runs.map((r) => r.longest));
    const storedRuns = runs.map((r) => r.stored);
    const stored = storedRuns.includes(null) ? null : median(storedRuns);
    // A floor under a millisecond is below the clock's grain: no ratio to it says anything.
    const times = (floor) => (floor < 1 ? 'a plain write under 1 ms' : `${(stored / floor).toFixed(2)}x the plain write`);
    const ratio = stored === null ? '' : ` (${times(floorWrite)} over the stored text, ${times(floorWriteEmpty)} into an empty key)`;
    console.log(
      `  ${label}: longest frame ${ms(longest)} (runs ${runs.map((r) => ms(r.longest)).join(', ')}; floor ${ms(floorFrame)}); in storage ${ms(stored)} after the click${ratio} (runs ${storedRuns.map(ms).join(', ')})`,
    );
  }
}

const loops = Array.from({ length: BUSY_LOOPS }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
const work = await mkdtemp(join(tmpdir(), 'quillon-edit-frames-'));
console.log(`One edit at a time: longest gap between painted frames in the ${WATCH_MS / 1000} s after the click, and the time until storage took the list`);
console.log(`load average (1, 5, 15 min) on ${cpus().length} cores at the start: ${load()}; ${BUSY_LOOPS} busy loops beside the run`);
try {
  if (ENGINES.includes('real')) for (const count of SIZES) report('real program (WebKitGTK)', count, await realProgram(work, count));
  if (ENGINES.includes('chromium')) {
    const dist = join(work, 'dist');
    await buildApp(dist);
    const server = await serveApp(dist);
    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
      headless: true,
      // As in the browser tests: no reaching for the network.
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
    });
    try {
      const base = `http://127.0.0.1:${server.address().port}`;
      for (const count of SIZES) report('Chromium', count, await inChromium(browser, base, count));
    } finally {
      await browser.close();
      server.close();
    }
  }
} finally {
  for (const loop of loops) loop.kill();
  await rm(work, { recursive: true, force: true });
}
console.log(`\nload average (1, 5, 15 min) at the end: ${load()}`);
console.log(`goals: no frame over ${LONG_FRAME_MS} ms after any edit at 100,000; in storage within 1.5x of the plain write at 30,000 and 100,000`);
