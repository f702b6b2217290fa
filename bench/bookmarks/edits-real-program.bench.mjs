// Edits of a large library in the real program (WebKitGTK under Xvfb, driven through
// WebKitWebDriver), at 10,000 and 100,000 bookmarks: deleting one bookmark, an AI run's apply
// renaming 1,000 bookmarks, moving a top-level folder with its subfolders, and deleting a card in
// view through its own control in grid and in list view, each from the click to the next
// painted frame and to the moment storage holds the change. The floor, a click
// that changes no state in the same page, is measured in the same run; each edit is also given
// as a ratio to it.
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { PROGRAM, inTestSession, probeBeforeStart, seedProgram, startProgram, untilInPage } from './program-driver.mjs';
import { deleteShownCard, editByClick, showView } from './page-probes.mjs';

inTestSession(import.meta.url);

const SIZES = (process.env.QUILLON_BENCH_SIZES ?? '10000,100000').split(',').map(Number);
const EDIT_RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 7);
// An AI run's apply of new titles: every hundredth bookmark at 100,000.
const RENAMES = 1_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

async function openLibrary(dataHome) {
  for (let attempt = 1; ; attempt += 1) {
    const program = await startProgram({ dataHome, env: { QUILLON_BIN: PROGRAM }, capabilities: { pageLoadStrategy: 'none' } });
    try {
      if ((await probeBeforeStart(program)) === 'installed') {
        await program.run(untilInPage('window.benchProbe.marks.painted !== undefined && window.__QUILLON_FLUSH__ !== undefined'));
        // Loading writes the repaired lists back: edits start once that has settled.
        await program.run('await window.__QUILLON_FLUSH__();');
        return program;
      }
    } catch (error) {
      await program.stop();
      throw error;
    }
    // The driver came after the first cards: start again so every run sees the same page.
    await program.stop();
    if (attempt === 10) throw new Error('the driver came too late at every start');
  }
}

async function edit(program, name, args) {
  await program.run('await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));');
  return program.run(`return (${editByClick})(args[0]);`, { name, args });
}

async function deleteInView(program, view) {
  await program.run(`await (${showView})(args[0]);`, view);
  const result = await program.run(`return (${deleteShownCard})();`);
  // The other edits are taken in grid view, at the top of the library.
  await program.run(`await (${showView})('grid');`);
  return result;
}

/** The median of a few runs of each edit, and of the floor between them. */
async function measureEdits(program, count) {
  const every = Math.max(1, Math.floor(count / RENAMES));
  const edits = {
    floor: () => edit(program, null, []),
    remove: (run) => edit(program, 'removeBookmark', [`bench-${run * 7 + 1}`]),
    rename: (run) =>
      edit(program, 'updateBookmarks', [Array.from({ length: RENAMES }, (_, i) => ({ id: `bench-${i * every + 2}`, title: `Renamed ${run} ${i}` }))]),
    // Back and forth, so that every run moves the same folder with all that it holds.
    move: (run) => edit(program, 'moveFolder', run % 2 === 0 ? ['Work', 'Personal', 'into'] : ['Personal/Work', 'Personal', 'before']),
    shownGrid: () => deleteInView(program, 'grid'),
    shownList: () => deleteInView(program, 'list'),
  };
  const results = Object.fromEntries(Object.keys(edits).map((key) => [key, []]));
  // Taken in turns, so that a busy spell of the machine falls on every edit alike.
  for (let run = 0; run < EDIT_RUNS; run += 1) {
    for (const [key, make] of Object.entries(edits)) results[key].push(await make(run));
  }
  return Object.fromEntries(
    Object.entries(results).map(([key, runs]) => [key, { painted: median(runs.map((r) => r.painted)), stored: median(runs.map((r) => r.stored)) }]),
  );
}

const loadAtStart = load();
const work = await mkdtemp(join(tmpdir(), 'quillon-edits-bench-'));
const rows = [];
try {
  for (const count of SIZES) {
    const dataHome = join(work, `data-${count}`);
    await seedProgram(dataHome, count);
    const program = await openLibrary(dataHome);
    try {
      rows.push([count, await measureEdits(program, count)]);
      await program.closeWindow();
      await program.exitStatus();
    } finally {
      await program.stop();
    }
  }
} finally {
  await rm(work, { recursive: true, force: true });
}

console.log('Edits in the real program (WebKitGTK, Xvfb), Bookmarks page in grid view');
console.log(`load average (1, 5, 15 min) on ${cpus().length} cores: ${loadAtStart} at the start, ${load()} at the end`);
const labels = {
  remove: 'removeBookmark of one bookmark',
  rename: `updateBookmarks renaming ${RENAMES} bookmarks`,
  move: 'moveFolder of a top-level folder and its subfolders',
  shownGrid: 'deleting the first card in view by its Remove button, grid view',
  shownList: 'deleting the first card in view by its Delete button, list view',
};
for (const [count, figures] of rows) {
  console.log(`\n${count.toLocaleString('en')} bookmarks, median of ${EDIT_RUNS} each`);
  console.log(`  floor: a click that changes no state, to painted frame ${ms(figures.floor.painted)}`);
  for (const [key, label] of Object.entries(labels)) {
    const f = figures[key];
    console.log(`  ${label}: to painted frame ${ms(f.painted)} (${(f.painted / figures.floor.painted).toFixed(2)}x the floor); stored ${ms(f.stored)} after the click`);
  }
}
console.log('\ngoal: each edit to painted frame under 50 ms at 100,000');
