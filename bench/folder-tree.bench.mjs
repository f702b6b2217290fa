// Folder tree figures in Chromium at 100,000 bookmarks in 10,000 folders (nested up to six
// levels): building, searching and flattening the tree with every folder open, and a folder
// drop to the next painted frame beside the floor of one text change to the next painted frame.
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { serveApp } from './bookmarks/app-server.mjs';
import { storeLibrary } from './bookmarks/page-probes.mjs';
import { generateTreeLibrary } from './folder-tree/library.mjs';
import { installDropProbe, installFloorTarget } from './folder-tree/drop-probes.mjs';
import { bundleModel } from './folder-tree/model-bundle.mjs';

// The mark the page sets once the store holds a move it showed first.
const MOVE_STORED_MARK = 'folder-tree-move-stored';

const root = fileURLToPath(new URL('..', import.meta.url));
const BOOKMARKS = Number(process.env.QUILLON_BENCH_BOOKMARKS ?? 100_000);
const FOLDERS = BOOKMARKS / 10;
const SEARCH = 'guide';
const MODEL_RUNS = 7;
const DROPS = 5;
const MODEL_GOAL_MS = 50;
const DROP_GOAL_RATIO = 1.5;

const load = () => `load average (1, 5, 15 min) on ${cpus().length} cores: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;
const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The test build: the shipped one carries no mark of when the store took a move.
async function buildApp(outDir) {
  await build({ configFile: join(root, 'vite.config.ts'), root: join(root, 'web'), mode: 'e2e', logLevel: 'silent', build: { outDir, emptyOutDir: true } });
}

function serve(folder, modelScript) {
  const page = (body) => `<!doctype html><meta charset="utf-8"><body>${body}`;
  return serveApp(folder, { '/__blank': page(''), '/__model': page(`<script>${modelScript}</script>`) });
}

async function measureModel(browser, base) {
  const page = await browser.newPage();
  await page.goto(`${base}/__model`);
  const result = await page.evaluate(
    `(() => { const { bookmarks, folders } = (${generateTreeLibrary})(${BOOKMARKS}, ${FOLDERS});
      return window.folderTreeModelBench(bookmarks, folders, ${JSON.stringify(SEARCH)}, ${MODEL_RUNS}); })()`,
  );
  await page.close();
  return result;
}

// A real mouse drag of `from` onto the middle of `to`; the probe times the release until the
// source row is gone, or until the next frame when `from` is `to` (a drop that moves nothing).
async function mouseDrop(page, from, to) {
  const a = await page.locator(`[data-drag-id="a:folder:${from}"]`).boundingBox();
  const b = await page.locator(`[data-drag-id="a:folder:${to}"]`).boundingBox();
  await page.mouse.move(a.x + 60, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 60, a.y + a.height / 2 + 10, { steps: 3 });
  await page.mouse.move(b.x + 60, b.y + b.height / 2, { steps: 6 });
  await page.mouse.move(b.x + 61, b.y + b.height / 2, { steps: 2 });
  await page.evaluate(
    ([css, mark]) => {
      window.dropProbeGone = css;
      window.dropProbeMark = mark;
    },
    from === to ? [undefined, undefined] : [`[data-folder-row="${from}"]`, MOVE_STORED_MARK],
  );
  await page.mouse.up();
}

async function measureDrops(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${base}/__blank`);
  await page.evaluate(
    `(async () => { const { bookmarks, folders } = (${generateTreeLibrary})(${BOOKMARKS}, ${FOLDERS});
      await (${storeLibrary})({ text: JSON.stringify(bookmarks), overflow: true });
      localStorage.setItem('quillon-folders', JSON.stringify(folders)); })()`,
  );
  await page.addInitScript(installDropProbe);
  await page.goto(`${base}/`);
  await page.locator('[data-sidebar="menu-button"]', { hasText: 'Folders' }).click();
  await page.waitForFunction((n) => document.querySelector('[data-tree-total]')?.textContent === `${n} total bookmarks`, BOOKMARKS, { timeout: 120_000 });
  const drops = [];
  for (let i = 0; i < DROPS; i++) {
    await page.evaluate(() => (window.dropProbe.length = 0));
    await mouseDrop(page, `Top ${i}`, 'Top 9');
    await page.waitForFunction(() => window.dropProbe.length > 0, null, { timeout: 60_000 });
    drops.push(await page.evaluate(() => window.dropProbe[0]));
  }
  // The kit's own end of a drag, with the library left as it is.
  const idle = [];
  for (let i = 0; i < DROPS; i++) {
    await page.evaluate(() => (window.dropProbe.length = 0));
    await mouseDrop(page, 'Top 9', 'Top 9');
    await page.waitForFunction(() => window.dropProbe.length > 0, null, { timeout: 60_000 });
    idle.push((await page.evaluate(() => window.dropProbe[0])).ms);
  }

  // The same text change over the tree page, as the real-program bench takes its floor.
  await page.evaluate(`(${installFloorTarget})();`);
  const pageFloors = await floorClicks(page);

  // The floor, in the same browser: one text change on a release, to the next painted frame.
  await page.goto(`${base}/__blank`);
  await page.evaluate(`(${installDropProbe})(); (${installFloorTarget})();`);
  const floors = await floorClicks(page);
  await context.close();
  return { drops, idle, floors, pageFloors };
}

async function floorClicks(page) {
  const floors = [];
  for (let i = 0; i < DROPS * 2; i++) {
    await page.evaluate(() => (window.dropProbe.length = 0));
    await page.mouse.click(120, 30);
    await page.waitForFunction(() => window.dropProbe.length > 0);
    floors.push((await page.evaluate(() => window.dropProbe[0])).ms);
  }
  return floors;
}

const outDir = await mkdtemp(join(tmpdir(), 'quillon-folder-tree-bench-'));
await buildApp(outDir);
const server = await serve(outDir, await bundleModel());
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});
try {
  console.log(`Folder tree benchmarks in Chromium ${browser.version()} (headless, software rendering): ${BOOKMARKS} bookmarks in ${FOLDERS} folders`);
  console.log(`  ${load()}`);
  const model = await measureModel(browser, base);
  console.log(`  build tree: ${ms(model.build)}   search "${SEARCH}": ${ms(model.filter)} (${model.kept} top-level folders kept)   flatten, every folder open: ${ms(model.flatten)} (${model.rows} rows)`);
  console.log(`  medians of ${MODEL_RUNS}; goal: each under ${MODEL_GOAL_MS} ms`);
  console.log(`  after a folder drop: store move ${ms(model.folderMove.store)}, tree rebuilt from the last ${ms(model.folderMove.tree)}; after a bookmark drop: ${ms(model.bookmarkMove.store)}, ${ms(model.bookmarkMove.tree)}`);
  const { drops, idle, floors, pageFloors } = await measureDrops(browser, base);
  const drop = median(drops.map((d) => d.ms));
  const floor = median(floors);
  console.log(`  folder drop (a top-level folder of ~1,000 subfolders and ~10,000 bookmarks into another) to next painted frame: median ${ms(drop)}, worst ${ms(Math.max(...drops.map((d) => d.ms)))} over ${drops.length} (frames: ${drops.map((d) => d.frames).join(', ')}); of which the release's own task (handlers and render): median ${ms(median(drops.map((d) => d.script ?? NaN)))}`);
  console.log(`  the same drops to the store holding the move: median ${ms(median(drops.map((d) => d.stored)))}; to the start of the frame after that: median ${ms(median(drops.map((d) => d.settled)))}, worst ${ms(Math.max(...drops.map((d) => d.settled)))}`);
  console.log(`  a drop that moves nothing (a folder onto itself) to next painted frame: median ${ms(median(idle))} over ${idle.length}`);
  console.log(`  floor, one text change to next painted frame: median ${ms(floor)} over ${floors.length}`);
  console.log(`  drop / floor: ${(drop / floor).toFixed(2)}x (goal: within ${DROP_GOAL_RATIO}x)`);
  const pageFloor = median(pageFloors);
  console.log(`  the same text change over the tree page (the real-program bench's floor): median ${ms(pageFloor)}; drop / that: ${(drop / pageFloor).toFixed(2)}x`);
  console.log(`  ${load()}`);
} finally {
  await browser.close();
  server.close();
  await rm(outDir, { recursive: true, force: true });
}
