// A large import through the Import page, in Chromium and in the real program (WebKitGTK under
// Xvfb, driven through WebKitWebDriver): 10,000 and 100,000 bookmarks, a browser file (without
// icons, about 13 MB at 100,000) and a JSON list. For each: the whole import from the file
// chosen to the painted success notice, the longest frame while it ran and how many progress
// counts were painted; beside it, in the same run and the same page, today's reading on the
// page's own thread (the engine's parser and the walk, or JSON.parse and the walk) with its
// longest frame, and the idle page's longest frame. The reading: from the file chosen until the
// page has the whole (a JSON file: the last of the worker's result has arrived; a browser file:
// the import line shows the whole), and a browser file's reader run by itself in a page of its
// own. The import's time also holds all that follows the reading up to the notice (the library
// taking the bookmarks, the result drawn, the list written and, in the real program, found on
// disk), which today's reading does not; today's whole import is therefore also given: in
// Chromium measured, in a build of the page whose reader reads the whole file at once on the
// page's thread as before; in both engines as today's reading plus the rest that both ways go
// through. Medians over several runs.
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP, PROGRAM, inTestSession, startProgram, untilInPage } from '../bookmarks/program-driver.mjs';

inTestSession(import.meta.url);

const { chromium } = await import('playwright-core');
const { buildApp, serveApp } = await import('../bookmarks/app-server.mjs');
const { bundlePageScript } = await import('./bundle-page.mjs');

const SIZES = (process.env.QUILLON_BENCH_SIZES ?? '10000,100000').split(',').map(Number);
const KINDS = (process.env.QUILLON_BENCH_KINDS ?? 'html,json').split(',');
const RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 3);
const ENGINES = (process.env.QUILLON_BENCH_ENGINES ?? 'chromium,program').split(',');
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const WINDOW = { width: 1200, height: 800 };
// The goal: no frame over this during the import, and the whole within this many times today's reading.
const LONG_FRAME_MS = 100;
const TOTAL_RATIO = 1.5;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const script = await bundlePageScript('bench/import/import-page-entry.ts');

// One run: idle frames and today's reading in one fresh page, then the import in another.
async function chromiumRun(baseUrl, todayUrl, kind, size) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'] });
  try {
    const open = async () => {
      const context = await browser.newContext({ viewport: WINDOW });
      const page = await context.newPage();
      await page.goto(baseUrl + '/');
      await page.addScriptTag({ content: script });
      return { context, page };
    };
    let { context, page } = await open();
    const idle = await page.evaluate(() => window.importBench.idleFrames());
    const today = await page.evaluate(([kind, size]) => window.importBench.readToday(kind, size), [kind, size]);
    await context.close();
    ({ context, page } = await open());
    const alone = kind === 'html' ? await page.evaluate((size) => window.importBench.readHtmlInSlices(size), size) : null;
    await context.close();
    ({ context, page } = await open());
    const ours = await page.evaluate(([kind, size]) => window.importBench.importFile(kind, size), [kind, size]);
    await context.close();
    const todayContext = await browser.newContext({ viewport: WINDOW });
    const todayPage = await todayContext.newPage();
    await todayPage.goto(todayUrl + '/');
    await todayPage.addScriptTag({ content: script });
    const todayImport = await todayPage.evaluate(([kind, size]) => window.importBench.importFile(kind, size), [kind, size]);
    await todayContext.close();
    return { idle, today, alone, ours, todayImport };
  } finally {
    await browser.close();
  }
}

// The same in the real program: each measure in a program of its own, with a data folder of its
// own so the library starts empty. One page process for all would collect the garbage of one
// measure during the next.
async function inProgram(measure) {
  const dataHome = await mkdtemp(join(tmpdir(), 'quillon-import-bench-'));
  const program = await startProgram({ dataHome, env: { QUILLON_BIN: PROGRAM } });
  try {
    await program.setRect(WINDOW);
    await program.navigate(`${APP}/`);
    await program.run(untilInPage(`document.querySelector('[data-slot="sidebar"]')`));
    await program.run(script);
    const figures = await program.run(`return window.importBench.${measure};`);
    await program.closeWindow();
    await program.exitStatus();
    return figures;
  } finally {
    await program.stop();
    await rm(dataHome, { recursive: true, force: true });
  }
}

async function programRun(kind, size) {
  const call = (name, ...args) => inProgram(`${name}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`);
  const idle = await call('idleFrames');
  const today = await call('readToday', kind, size);
  const alone = kind === 'html' ? await call('readHtmlInSlices', size) : null;
  const ours = await call('importFile', kind, size);
  return { idle, today, alone, ours };
}

function row(engine, kind, size, runs) {
  const pick = (f) => median(runs.map(f));
  if (runs.some((r) => r.ours.readMs === null)) throw new Error(`${engine} ${kind} ${size}: the end of the reading was not seen`);
  const total = pick((r) => r.ours.ms);
  const today = pick((r) => r.today.ms);
  const read = pick((r) => r.ours.readMs);
  const rest = pick((r) => r.ours.ms - r.ours.readMs);
  const todayImport = runs[0].todayImport === undefined ? null : pick((r) => r.todayImport.ms);
  return {
    engine,
    file: `${kind} ${size}`,
    MB: (runs[0].ours.bytes / 1e6).toFixed(1),
    "today's reading ms": Math.round(today),
    "today's longest frame ms": Math.round(pick((r) => r.today.longestFrame)),
    'read ms': Math.round(read),
    'read ratio': (read / today).toFixed(2),
    'reader alone ms': kind === 'html' ? Math.round(pick((r) => r.alone.ms)) : '',
    'reader alone: longest frame ms': kind === 'html' ? Math.round(pick((r) => r.alone.longestFrame)) : '',
    'import ms': Math.round(total),
    'after reading ms': Math.round(rest),
    'import / today\'s reading': (total / today).toFixed(2),
    'import / (today\'s reading + after reading)': (total / (today + rest)).toFixed(2),
    "today's import ms": todayImport === null ? '' : Math.round(todayImport),
    'import / today\'s import': todayImport === null ? '' : (total / todayImport).toFixed(2),
    "today's import: longest frame ms": todayImport === null ? '' : Math.round(pick((r) => r.todayImport.longestFrame)),
    'import: longest frame ms': Math.round(pick((r) => r.ours.longestFrame)),
    'idle longest frame ms': Math.round(pick((r) => r.idle.longestFrame)),
    'progress painted': pick((r) => r.ours.progressPainted),
    frames: pick((r) => r.ours.frames),
  };
}

console.log(`${cpus().length} cores, load ${loadavg().map((l) => l.toFixed(1)).join(' ')}; median of ${RUNS} runs; goal: longest frame <= ${LONG_FRAME_MS} ms, import <= ${TOTAL_RATIO}x today's`);
const table = [];
let server;
let todayServer;
let dist;
let todayDist;
if (ENGINES.includes('chromium')) {
  dist = await mkdtemp(join(tmpdir(), 'quillon-import-bench-dist-'));
  await buildApp(dist);
  server = await serveApp(dist);
  todayDist = await mkdtemp(join(tmpdir(), 'quillon-import-bench-today-'));
  await buildApp(todayDist, [{ find: /^\.\/read-bookmark-file$/, replacement: fileURLToPath(new URL('./reader-on-page.ts', import.meta.url)) }]);
  todayServer = await serveApp(todayDist);
}
try {
  for (const size of SIZES) {
    for (const kind of KINDS) {
      for (const engine of ENGINES) {
        const runs = [];
        for (let i = 0; i < RUNS; i++) {
          const url = (s) => `http://127.0.0.1:${s.address().port}`;
          runs.push(engine === 'chromium' ? await chromiumRun(url(server), url(todayServer), kind, size) : await programRun(kind, size));
        }
        const line = row(engine === 'chromium' ? 'Chromium' : 'real program', kind, size, runs);
        console.log(JSON.stringify(line));
        table.push(line);
      }
    }
  }
} finally {
  server?.close();
  todayServer?.close();
  for (const folder of [dist, todayDist]) if (folder) await rm(folder, { recursive: true, force: true });
}
console.table(table);
console.log(`load at the end ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
