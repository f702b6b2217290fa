// How soon a close takes the real program's window off the screen, and when the program has
// ended, right after one delete in a library of 100,000 and 250,000 bookmarks (WebKitGTK under
// Xvfb, driven through WebKitWebDriver; the close is the request a close box sends). The floor is
// the same close of a program holding no library, in the same run. Each delete is read back
// after a restart: "kept" counts the runs whose restart showed it.
import { cp, readFile } from 'node:fs/promises';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { waitFor, tempDir } from '../../tests/e2e-native/support/webdriver.mjs';
import { endAndWatch } from '../../tests/e2e-native/support/window-close.mjs';
import { PROGRAM, inTestSession, root, seedProgram, startProgram } from '../bookmarks/program-driver.mjs';

inTestSession(import.meta.url);

const SIZES = (process.env.QUILLON_BENCH_SIZES ?? '100000,250000').split(',').map(Number);
const RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 3);
const CLOSER = join(process.env.QUILLON_BUILD_DIR ?? join(root, 'build'), 'tests/e2e-native/window_close_app');
const LIMIT_MS = 600_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
const shown = 'return Number((document.querySelector("[data-bookmark-count]")?.textContent ?? "").replace(/\\D/g, ""));';

async function withRun(dataHome, body) {
  const program = await startProgram({ dataHome, env: { QUILLON_BIN: PROGRAM } });
  try {
    return await body(program);
  } finally {
    await program.exitStatus().catch(() => undefined);
    await program.stop();
  }
}

const close = async (program) => endAndWatch(CLOSER, Number((await readFile(program.files.pid, 'utf8')).trim()), 'close').done;

// What the Bookmarks page shows once the library has loaded.
async function loadedCount(program) {
  await waitFor('the library', () =>
    program.run('return document.querySelector("[data-library-loading]") === null && document.querySelector("[data-sidebar=menu-button]") ? true : undefined;'),
  LIMIT_MS);
  return waitFor('the count', async () => (await program.run(shown)) || undefined, LIMIT_MS);
}

async function untilShown(program, count) {
  await waitFor(`${count} bookmarks shown`, async () => ((await program.run(shown)) === count ? true : undefined), LIMIT_MS);
}

function report(label, seen, extra = '') {
  const off = median(seen.map((s) => s.unmapped));
  const ended = median(seen.map((s) => s.ended));
  console.log(`${label}: off the screen ${off} ms, program ended ${ended} ms (median of ${seen.length})${extra}`);
}

console.log(`machine: ${cpus().length} cores, load ${load()} at start`);
const floor = [];
for (let i = 0; i < RUNS; i++) {
  const dataHome = join(await tempDir('close-floor'), 'data');
  floor.push(
    await withRun(dataHome, async (program) => {
      await waitFor('the page', () => program.run('return document.querySelector("[data-sidebar=menu-button]") ? true : undefined;'));
      return close(program);
    }),
  );
}
report('floor, no library', floor);

for (const count of SIZES) {
  const seeded = join(await tempDir(`close-${count}`), 'data');
  await seedProgram(seeded, count);
  const seen = [];
  let kept = 0;
  for (let i = 0; i < RUNS; i++) {
    const dataHome = join(await tempDir('close-copy'), 'data');
    await cp(seeded, dataHome, { recursive: true, filter: (path) => !path.endsWith('instance.socket') });
    seen.push(
      await withRun(dataHome, async (program) => {
        if ((await loadedCount(program)) !== count) throw new Error(`the library of ${count} was not stored whole`);
        await waitFor('a bookmark deleted', () =>
          program.run(`const remove = document.querySelector(':is([aria-label^="Delete "], [aria-label^="Remove "])'); remove?.click(); return remove ? true : undefined;`));
        await untilShown(program, count - 1);
        return close(program);
      }),
    );
    kept += await withRun(dataHome, async (program) => {
      const after = await loadedCount(program);
      await close(program);
      return after === count - 1 ? 1 : 0;
    });
  }
  report(`one delete at ${count}, then closed`, seen, `, kept ${kept} of ${RUNS}; load ${load()}`);
}
