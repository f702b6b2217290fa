// The folder tree in the real program (WebKitGTK under Xvfb, driven through WebDriver) at
// 100,000 bookmarks in 10,000 folders: building, searching and flattening with every folder
// open, and a folder drop by pointer to the next painted frame beside the engine's own floor,
// one text change on a release to the next painted frame, measured in the same run.
import { spawnSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  // Needs a display and a private session: run again inside one.
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const { ELEMENT, startProgram, waitFor } = await import('../../tests/e2e-native/support/webdriver.mjs');
const { storeLibrary } = await import('../bookmarks/page-probes.mjs');
const { generateTreeLibrary } = await import('./library.mjs');
const { installDropProbe, installFloorTarget } = await import('./drop-probes.mjs');
const { bundleModel } = await import('./model-bundle.mjs');

const build = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
const BOOKMARKS = Number(process.env.QUILLON_BENCH_BOOKMARKS ?? 100_000);
const FOLDERS = BOOKMARKS / 10;
const SEARCH = 'guide';
const MODEL_RUNS = 7;
const DROPS = 5;
const LIMIT = Number(process.env.QUILLON_BENCH_LIMIT_MS ?? 180_000);

// The mark the page sets once the store holds a move it showed first.
const MOVE_STORED_MARK = 'folder-tree-move-stored';
const load = () => `load average (1, 5, 15 min) on ${cpus().length} cores: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;
const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The document the view shows once it has stayed the same for a while (it may load twice at start).
async function settledOrigin(program, other = 0) {
  let seen = { origin: 0, since: Date.now() };
  return waitFor(
    'the page to settle',
    async () => {
      const origin = await program.run('return document.readyState === "complete" && document.querySelector("h1") ? performance.timeOrigin : 0;').catch(() => 0);
      if (origin !== seen.origin) seen = { origin, since: Date.now() };
      return origin !== 0 && origin !== other && Date.now() - seen.since > 1500 ? origin : undefined;
    },
    LIMIT,
  );
}

const at = (element, y = 0) => ({ type: 'pointerMove', duration: 30, origin: { [ELEMENT]: element }, x: 0, y });

// Times the release until the source row is gone, or until the next frame when `from` is `to`.
async function pointerDrop(program, from, to) {
  // The last drop's writes run after its frame; a drag begun under them would be timed with them.
  await program.run('await window.__QUILLON_FLUSH__?.(); await new Promise((next) => setTimeout(next, 200)); return true;');
  const source = await program.find(`[data-drag-id="a:folder:${from}"]`);
  const target = await program.find(`[data-drag-id="a:folder:${to}"]`);
  await program.run(
    'window.dropProbe.length = 0; window.dropProbeGone = args[0] ?? undefined; window.dropProbeMark = args[1] ?? undefined; return true;',
    from === to ? null : `[data-folder-row="${from}"]`,
    from === to ? null : MOVE_STORED_MARK,
  );
  await program.actions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [at(source), { type: 'pointerDown', button: 0 }, at(source, 4), at(source, 10), at(source, 20), at(target, -3), at(target), at(target, 1), { type: 'pointerUp', button: 0 }],
    },
  ]);
  try {
    return await waitFor('the drop to paint', async () => (await program.run('return window.dropProbe[0] ?? null;')) ?? undefined, LIMIT);
  } catch (error) {
    const seen = await program.run(
      'return { probe: window.dropProbe, rows: [...document.querySelectorAll("[data-folder-row]")].map((r) => r.dataset.folderRow).slice(0, 30) };',
    );
    throw new Error(`${error.message}: ${JSON.stringify(seen)}`);
  }
}

async function floorClick(program, element) {
  await program.run('window.dropProbe.length = 0; window.dropProbeGone = undefined; return true;');
  await program.actions([
    { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [at(element), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] },
  ]);
  return waitFor('the floor change to paint', async () => (await program.run('return window.dropProbe[0] ?? null;')) ?? undefined, LIMIT);
}

// The test build's program: only it marks when the store took a move.
const program = await startProgram({ env: { QUILLON_BIN: join(build, 'src/quillon_e2e') } });
try {
  const first = await settledOrigin(program);
  await program.run(
    `const { bookmarks, folders } = (${generateTreeLibrary})(args[0], args[1]);
     await (${storeLibrary})({ text: JSON.stringify(bookmarks), overflow: true });
     localStorage.setItem('quillon-folders', JSON.stringify(folders));
     setTimeout(() => location.reload(), 0);
     return true;`,
    BOOKMARKS,
    FOLDERS,
  );
  await settledOrigin(program, first);

  const model = await program.run(
    `(0, eval)(args[0]);
     const { bookmarks, folders } = (${generateTreeLibrary})(args[1], args[2]);
     return window.folderTreeModelBench(bookmarks, folders, args[3], args[4]);`,
    await bundleModel(),
    BOOKMARKS,
    FOLDERS,
    SEARCH,
    MODEL_RUNS,
  );

  await program.run(`(${installDropProbe})(); return true;`);
  await program.run(
    `[...document.querySelectorAll('[data-sidebar="menu-button"]')].find((b) => b.textContent.includes('Folders')).click(); return true;`,
  );
  await waitFor('the tree', () =>
    program.run('return document.querySelector("[data-tree-total]")?.textContent === args[0] + " total bookmarks";', BOOKMARKS).then((done) => done || undefined),
  LIMIT);

  const drops = [];
  for (let i = 0; i < DROPS; i++) drops.push(await pointerDrop(program, `Top ${i}`, 'Top 9'));
  // The kit's own end of a drag, with the library left as it is.
  const idle = [];
  for (let i = 0; i < DROPS; i++) idle.push((await pointerDrop(program, 'Top 9', 'Top 9')).ms);

  await program.run(`(${installFloorTarget})(); return true;`);
  const floorTarget = await program.find('#floor-target');
  const floors = [];
  for (let i = 0; i < DROPS * 2; i++) floors.push((await floorClick(program, floorTarget)).ms);

  const version = await program.run('return navigator.userAgent.match(/AppleWebKit\\/[\\d.]+/)?.[0] ?? navigator.userAgent;');
  console.log(`Folder tree benchmarks in the real program (${version}, Xvfb): ${BOOKMARKS} bookmarks in ${FOLDERS} folders`);
  console.log(`  ${load()}`);
  console.log(`  build tree: ${ms(model.build)}   search "${SEARCH}": ${ms(model.filter)}   flatten, every folder open: ${ms(model.flatten)} (${model.rows} rows)`);
  console.log(`  medians of ${MODEL_RUNS}; goal: each under 50 ms`);
  console.log(`  after a folder drop: store move ${ms(model.folderMove.store)}, tree rebuilt from the last ${ms(model.folderMove.tree)}; after a bookmark drop: ${ms(model.bookmarkMove.store)}, ${ms(model.bookmarkMove.tree)}`);
  const drop = median(drops.map((d) => d.ms));
  const floor = median(floors);
  console.log(`  folder drop to the painted frame that shows it moved: median ${ms(drop)}, worst ${ms(Math.max(...drops.map((d) => d.ms)))} over ${drops.length} (frames: ${drops.map((d) => d.frames).join(', ')}); of which the release's own task (handlers and render): median ${ms(median(drops.map((d) => d.script ?? NaN)))}`);
  console.log(`  the same drops to the store holding the move: median ${ms(median(drops.map((d) => d.stored)))}; to the start of the frame after that: median ${ms(median(drops.map((d) => d.settled)))}, worst ${ms(Math.max(...drops.map((d) => d.settled)))}`);
  console.log(`  a drop that moves nothing (a folder onto itself) to next painted frame: median ${ms(median(idle))} over ${idle.length}`);
  console.log(`  floor, one text change on a release to next painted frame: median ${ms(floor)} over ${floors.length}`);
  console.log(`  drop / floor: ${(drop / floor).toFixed(2)}x (goal: within 1.5x)`);
  console.log(`  ${load()}`);
  await program.closeWindow();
  await program.exitStatus();
} finally {
  await program.stop();
}
