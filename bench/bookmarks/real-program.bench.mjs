// Bookmarks page figures in the real program (WebKitGTK under Xvfb, driven through
// WebKitWebDriver) beside the same figures in Chromium, at 10,000 and 100,000 bookmarks: the page
// shown after start, a search keystroke's script and layout and its time to the painted frame,
// and frames while scrolling list and grid. Each engine's floor, one typed character in a bare
// page to its painted frame, is measured in the same run; every figure is also given as a ratio
// to it. Medians over several starts of the program. WebKit's page clock steps by whole
// milliseconds, so the keystroke is typed over several rounds and its mean is printed beside its
// median, each against the floor's figure of the same kind; the floor of a scroll frame is a bare
// page scrolled the same way. The same keys are typed once more with the page's handlers
// bypassed: what the engine takes to draw this page's own field, which no script can go below.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { BARE_VIEW, PROGRAM, inTestSession, probeBeforeStart, seedProgram, startProgram, untilInPage } from './program-driver.mjs';

inTestSession(import.meta.url);

const { chromium } = await import('playwright-core');
const { buildApp, openLibraryPage, serveApp } = await import('./app-server.mjs');
const { installPageProbes } = await import('./page-probes.mjs');

const SIZES = (process.env.QUILLON_BENCH_SIZES ?? '10000,100000').split(',').map(Number);
const RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 3);
const KEYS = [...'example guide', ...Array(13).fill('Backspace')];
// Each round types the keys once and leaves the field empty again.
const KEY_ROUNDS = Number(process.env.QUILLON_BENCH_KEY_ROUNDS ?? 4);
const SEARCH_STEPS = ['e', 'ex', 'exa', 'exam', 'ex', 'e', '', 'g', 'gu', 'gui', 'guid', 'guide', 'gui', 'g', ''];
const SCROLL_FRAMES = Number(process.env.QUILLON_BENCH_SCROLL_FRAMES ?? 150);
// A quick wheel or trackpad flick: about 3,000 px a second.
const FLICK_STEP = 48;
const WINDOW = { width: 1200, height: 800 };
const WEBDRIVER_KEYS = { Backspace: '\uE003' };
const SEARCH_FIELD = 'input[placeholder^="Search"]';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mean = (xs) => xs.reduce((sum, x) => sum + x, 0) / xs.length;
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

// The goal names no frame over this, while typing or scrolling.
const LONG_FRAME_MS = 100;

// The smallest step of the page's clock, seen over 50 ms of reading it.
const CLOCK_STEP = `let step = Infinity;
  let last = performance.now();
  for (const end = last + 50; last < end; ) {
    const now = performance.now();
    if (now !== last) step = Math.min(step, now - last);
    last = now;
  }
  return step;`;

// A bare page: a field to type in and a box to scroll, with nothing else to draw.
const FLOOR_PAGE = '<input id="floor" style="font: 16px sans-serif"><div data-bookmark-scroll style="height: 600px; overflow-y: auto"><div style="height: 1000000px"></div></div>';

function frameFigures(run) {
  const gaps = run.stamps.slice(1).map((t, i) => t - run.stamps[i]);
  return { median: median(gaps), p95: percentile(gaps, 0.95), worst: Math.max(...gaps), long: gaps.filter((g) => g > LONG_FRAME_MS).length, frames: gaps.length };
}

/** Per phase, over all runs: the worst frame and how many frames took longer than the goal allows. */
function longFrames(runs) {
  const phases = [['typing (keystroke to painted frame)', runs.flatMap((r) => r.typed), runs.flatMap((r) => r.typed).length]];
  for (const view of Object.keys(runs[0].scroll)) {
    const label = view.endsWith('flick') ? `${view.replace(' flick', '')} scroll at ${FLICK_STEP} px a frame` : `${view} scroll top to bottom`;
    const worst = Math.max(...runs.map((r) => r.scroll[view].worst));
    phases.push([label, [worst], runs.reduce((n, r) => n + r.scroll[view].frames, 0), runs.reduce((n, r) => n + r.scroll[view].long, 0)]);
  }
  return phases.map(([label, values, frames, long]) => ({
    label,
    worst: Math.max(...values),
    long: long ?? values.filter((v) => v > LONG_FRAME_MS).length,
    frames,
  }));
}

function printLongFrames(title, engine, phases) {
  console.log(`\n${title}, ${engine}: frames over ${LONG_FRAME_MS} ms`);
  for (const { label, worst, long, frames } of phases) {
    console.log(`  ${label.padEnd(52)}worst ${worst.toFixed(1).padStart(7)} ms   over ${LONG_FRAME_MS} ms: ${long} of ${frames}`);
  }
}

// ---- the real program -------------------------------------------------------------------------

async function typeInProgram(program, css) {
  await program.click(await program.find(css));
  await program.run('window.benchProbe.paints.length = 0;');
  const times = [];
  for (const key of Array(KEY_ROUNDS).fill(KEYS).flat()) {
    const value = WEBDRIVER_KEYS[key] ?? key;
    await program.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }]);
    const paints = await program.run(`${untilInPage("window.benchProbe.paints.some((p) => p.type === 'keydown')")}
      return window.benchProbe.paints.splice(0);`);
    times.push(...paints.filter((p) => p.type === 'keydown').map((p) => p.ms));
  }
  return times;
}

async function scrollInProgram(program, view, step) {
  await program.click(await program.find(`button[aria-label="${view === 'list' ? 'List view' : 'Grid view'}"]`));
  await program.run(untilInPage(`document.querySelector('[data-virtual-list="${view}"] > [data-row-index]')`));
  return frameFigures(await program.run('return window.benchScroll(args[0], args[1]);', SCROLL_FRAMES, step ?? 0));
}

async function floorInProgram() {
  const program = await startProgram({ env: { QUILLON_BIN: BARE_VIEW } });
  try {
    await program.run(`document.body.innerHTML = ${JSON.stringify(FLOOR_PAGE)}; (${installPageProbes})();`);
    const typed = await typeInProgram(program, '#floor');
    const scroll = frameFigures(await program.run('return window.benchScroll(args[0], args[1]);', SCROLL_FRAMES, FLICK_STEP));
    const clockStep = await program.run(CLOCK_STEP);
    await program.closeWindow();
    await program.exitStatus();
    return { typed, scroll, clockStep };
  } finally {
    await program.stop();
  }
}

async function measureProgram(dataHome) {
  const startFile = join(dataHome, `start-${Date.now()}`);
  const program = await startProgram({
    dataHome,
    env: { QUILLON_BIN: PROGRAM, QUILLON_START_FILE: startFile },
    capabilities: { pageLoadStrategy: 'none' },
  });
  try {
    if ((await probeBeforeStart(program)) === 'late') return undefined;
    const marks = await program.run(`${untilInPage('window.benchProbe.marks.painted !== undefined')}
      return { ...window.benchProbe.marks, origin: performance.timeOrigin };`);
    const startNs = BigInt((await readFile(startFile, 'utf8')).trim());
    const shownAfterStart = marks.origin + marks.painted - Number(startNs / 1000n) / 1000;
    const typed = await typeInProgram(program, SEARCH_FIELD);
    await program.run('window.benchIgnoreInput(true);');
    const unheard = await typeInProgram(program, SEARCH_FIELD);
    await program.run('window.benchIgnoreInput(false);');
    const work = await program.run('return window.benchSearchWork(args[0]);', SEARCH_STEPS);
    const scroll = {};
    for (const view of ['list', 'grid']) {
      scroll[view] = await scrollInProgram(program, view);
      scroll[`${view} flick`] = await scrollInProgram(program, view, FLICK_STEP);
    }
    await program.closeWindow();
    await program.exitStatus();
    return { shownAfterStart, shown: marks.painted, typed, unheard, work, scroll };
  } finally {
    await program.stop();
  }
}

// ---- Chromium ---------------------------------------------------------------------------------

async function typeInChromium(page, css) {
  await page.locator(css).click();
  await page.evaluate(() => (window.benchProbe.paints.length = 0));
  const times = [];
  for (const key of Array(KEY_ROUNDS).fill(KEYS).flat()) {
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    await page.waitForFunction(() => window.benchProbe.paints.some((p) => p.type === 'keydown'));
    const paints = await page.evaluate(() => window.benchProbe.paints.splice(0));
    times.push(...paints.filter((p) => p.type === 'keydown').map((p) => p.ms));
  }
  return times;
}

async function scrollInChromium(page, view, step) {
  await page.getByRole('button', { name: view === 'list' ? 'List view' : 'Grid view' }).click();
  await page.waitForSelector(`[data-virtual-list="${view}"] > [data-row-index]`);
  return frameFigures(await page.evaluate(([frames, px]) => window.benchScroll(frames, px), [SCROLL_FRAMES, step ?? 0]));
}

async function floorInChromium(browser, base) {
  const context = await browser.newContext({ viewport: WINDOW });
  try {
    const page = await context.newPage();
    await page.addInitScript(installPageProbes);
    await page.goto(`${base}/__floor`);
    const typed = await typeInChromium(page, '#floor');
    const scroll = frameFigures(await page.evaluate(([frames, px]) => window.benchScroll(frames, px), [SCROLL_FRAMES, FLICK_STEP]));
    const clockStep = await page.evaluate(`(() => { ${CLOCK_STEP} })()`);
    return { typed, scroll, clockStep };
  } finally {
    await context.close();
  }
}

async function measureChromium(browser, base, count) {
  const context = await browser.newContext({ viewport: WINDOW });
  try {
    const page = await openLibraryPage(context, base, count);
    await page.waitForFunction(() => window.benchProbe.marks.painted !== undefined, null, { timeout: 120_000 });
    const { painted } = await page.evaluate(() => window.benchProbe.marks);
    const typed = await typeInChromium(page, SEARCH_FIELD);
    await page.evaluate(() => window.benchIgnoreInput(true));
    const unheard = await typeInChromium(page, SEARCH_FIELD);
    await page.evaluate(() => window.benchIgnoreInput(false));
    const work = await page.evaluate((texts) => window.benchSearchWork(texts), SEARCH_STEPS);
    const scroll = {};
    for (const view of ['list', 'grid']) {
      scroll[view] = await scrollInChromium(page, view);
      scroll[`${view} flick`] = await scrollInChromium(page, view, FLICK_STEP);
    }
    return { shown: painted, typed, unheard, work, scroll };
  } finally {
    await context.close();
  }
}

// ---- figures ----------------------------------------------------------------------------------

/** Figures of several runs: medians of each run's median, the worst over all runs. */
function summarise(runs) {
  const med = (pick) => median(runs.map(pick));
  const out = {
    'page shown (navigation to cards painted)': med((r) => r.shown),
    'keystroke script+layout, median': med((r) => median(r.work)),
    'keystroke script+layout, worst': Math.max(...runs.flatMap((r) => r.work)),
    'keystroke to painted frame, median': med((r) => median(r.typed)),
    'keystroke to painted frame, mean': mean(runs.flatMap((r) => r.typed)),
    'keystroke to painted frame, p95': med((r) => percentile(r.typed, 0.95)),
    'keystroke to painted frame, worst': Math.max(...runs.flatMap((r) => r.typed)),
    // What the goal's ratio cannot go below here: the same keys with the page's handlers bypassed.
    'keystroke, page handlers bypassed, median': med((r) => median(r.unheard)),
    'keystroke, page handlers bypassed, mean': mean(runs.flatMap((r) => r.unheard)),
  };
  if (runs[0].shownAfterStart !== undefined) out['page shown (process start to cards painted)'] = med((r) => r.shownAfterStart);
  for (const view of Object.keys(runs[0].scroll)) {
    const label = view.endsWith('flick') ? `${view.replace(' flick', '')} scroll at ${FLICK_STEP} px a frame` : `${view} scroll top to bottom`;
    out[`${label}, frame median`] = med((r) => r.scroll[view].median);
    out[`${label}, frame p95`] = med((r) => r.scroll[view].p95);
    out[`${label}, worst frame`] = Math.max(...runs.map((r) => r.scroll[view].worst));
  }
  return out;
}

const cell = (value, floor) => (value === undefined ? ''.padStart(20) : `${value.toFixed(1).padStart(8)} ms ${(value / floor).toFixed(2).padStart(6)}x`);

// A mean is set against the floor's mean; every other figure against the floor's median.
const basis = (name, floor) => (name.endsWith(', mean') ? floor.mean : floor.median);

function printTable(title, webkit, webkitFloor, chrome, chromeFloor) {
  console.log(`\n${title}`);
  for (const name of new Set([...Object.keys(webkit), ...Object.keys(chrome)])) {
    console.log(`  ${name.padEnd(52)}${cell(webkit[name], basis(name, webkitFloor))}   ${cell(chrome[name], basis(name, chromeFloor))}`);
  }
}

/** The floor runs together: the typed characters' median and mean, scroll frames, the clock's step. */
function floorFigures(runs) {
  const typed = runs.flatMap((r) => r.typed);
  return {
    median: median(typed),
    mean: mean(typed),
    worst: Math.max(...typed),
    scrollMedian: median(runs.map((r) => r.scroll.median)),
    scrollWorst: Math.max(...runs.map((r) => r.scroll.worst)),
    clockStep: Math.max(...runs.map((r) => r.clockStep)),
  };
}

async function repeat(what, once) {
  const runs = [];
  for (let attempt = 0; runs.length < RUNS; attempt += 1) {
    if (attempt >= RUNS * 3) throw new Error(`${what}: too many runs where the driver came too late`);
    const run = await once();
    if (run !== undefined) runs.push(run);
  }
  return runs;
}

const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
const loadAtStart = load();
const work = await mkdtemp(join(tmpdir(), 'quillon-engine-bench-'));
const outDir = join(work, 'dist');
await buildApp(outDir);
const server = await serveApp(outDir, {
  '/__blank': '<!doctype html>',
  '/__floor': `<!doctype html>${FLOOR_PAGE}`,
});
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});
try {
  const floors = { webkit: [], chrome: [] };
  const rows = [];
  for (const count of SIZES) {
    const dataHome = join(work, `data-${count}`);
    await seedProgram(dataHome, count);
    const webkitRuns = await repeat(`${count} in the real program`, async () => {
      floors.webkit.push(await floorInProgram());
      return measureProgram(dataHome);
    });
    const chromeRuns = await repeat(`${count} in Chromium`, async () => {
      floors.chrome.push(await floorInChromium(browser, base));
      return measureChromium(browser, base, count);
    });
    rows.push([count, summarise(webkitRuns), summarise(chromeRuns), longFrames(webkitRuns), longFrames(chromeRuns)]);
  }
  const webkitFloor = floorFigures(floors.webkit);
  const chromeFloor = floorFigures(floors.chrome);
  console.log(`Bookmarks page in the real program (WebKitGTK, Xvfb) and in Chromium ${browser.version()} (headless), window ${WINDOW.width}x${WINDOW.height}`);
  console.log(`${RUNS} starts per size and engine; ${KEY_ROUNDS} rounds of ${KEYS.length} keystrokes, ${SEARCH_STEPS.length} search changes and ${SCROLL_FRAMES} frames per scroll in each`);
  console.log(`the page clock's step: ${webkitFloor.clockStep.toFixed(3)} ms in WebKitGTK, ${chromeFloor.clockStep.toFixed(3)} ms in Chromium (single figures are rounded to it; means are not)`);
  console.log(`load average (1, 5, 15 min) on ${cpus().length} cores: ${loadAtStart} at the start, ${load()} at the end`);
  console.log(`\n  ${'figure'.padEnd(52)}${'WebKitGTK'.padStart(20)}   ${'Chromium'.padStart(20)}`);
  const floorRow = (name, pick, against = (f) => f.median) =>
    console.log(`  ${name.padEnd(52)}${cell(pick(webkitFloor), against(webkitFloor))}   ${cell(pick(chromeFloor), against(chromeFloor))}`);
  floorRow('floor: one typed character in a bare page, median', (f) => f.median);
  floorRow('floor: one typed character in a bare page, mean', (f) => f.mean, (f) => f.mean);
  floorRow('floor, worst', (f) => f.worst);
  floorRow(`floor: bare page scrolled ${FLICK_STEP} px a frame, median`, (f) => f.scrollMedian);
  floorRow(`floor: bare page scrolled ${FLICK_STEP} px a frame, worst`, (f) => f.scrollWorst);
  for (const [count, webkit, chrome] of rows) printTable(`${count.toLocaleString('en')} bookmarks`, webkit, webkitFloor, chrome, chromeFloor);
  for (const [count, , , webkitLong, chromeLong] of rows) {
    printLongFrames(`${count.toLocaleString('en')} bookmarks`, 'WebKitGTK', webkitLong);
    printLongFrames(`${count.toLocaleString('en')} bookmarks`, 'Chromium', chromeLong);
  }
  console.log('\ngoals in WebKitGTK: script+layout under 8 ms at 100,000; keystroke to painted frame within 1.3x the floor; no frame over 100 ms');
} finally {
  await browser.close();
  server.close();
  await rm(work, { recursive: true, force: true });
}
