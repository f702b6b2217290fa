// End-to-end cases of how a close looks: the window leaves the screen at once while the page's
// writes finish behind it, and the program ends once they are made.
import assert from 'node:assert/strict';
import { readdir, readlink } from 'node:fs/promises';
import { dirname, join } from 'node:path';

import { programPid } from './lifecycle-cases.mjs';
import { shownCount, storedLibrary } from './stored-library-cases.mjs';
import { requireEnv, tempDir, waitFor, withAttachedProgram, withProgram } from './support/webdriver.mjs';
import { endAndWatch } from './support/window-close.mjs';

const CLOSE_BIN = () => join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'window_close_app');
// The goal is half a second; twice that leaves room for a machine with two busy loops per core.
const OFF_SCREEN_BOUND_MS = 1000;
const LARGE = 100_000;
// A library that large loads and draws slowly on a busy machine.
const LARGE_LIMIT_MS = 240_000;
const PACED_FRAMES = 60;

const freshDataHome = async (label) => join(await tempDir(label), 'data');

async function ending(program, how) {
  return endAndWatch(CLOSE_BIN(), await programPid(program), how);
}

async function endProgram(program, how) {
  const seen = await (await ending(program, how)).done;
  console.log(`${how}: off the screen after ${seen.unmapped} ms, destroyed after ${seen.destroyed} ms, ended after ${seen.ended} ms`);
  // Destroyed only once the page's writes are made: still there, they were still being made.
  assert.ok(seen.stillThere, `the window was destroyed before it left the screen (${seen.unmapped} ms)`);
  assert.ok(seen.unmapped <= OFF_SCREEN_BOUND_MS, `off the screen only after ${seen.unmapped} ms`);
  assert.equal(await program.exitStatus(), 0);
  assert.equal(await program.stderr(), '');
  return seen;
}

export const cases = {
  async a_close_right_after_a_delete_at_100000_takes_the_window_away_at_once_and_keeps_the_delete() {
    const dataHome = await freshDataHome('close-large');
    await storedLibrary(dataHome, { count: LARGE, prefix: 'c', overflow: true }, LARGE_LIMIT_MS);
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program, LARGE_LIMIT_MS), LARGE);
      await waitFor('a bookmark deleted', () =>
        program.run(`const remove = document.querySelector(':is([aria-label^="Delete "], [aria-label^="Remove "])'); remove?.click(); return remove ? true : undefined;`),
      );
      await waitFor('the count to drop', async () => ((await shownCount(program, LARGE_LIMIT_MS)) === LARGE - 1 ? true : undefined), LARGE_LIMIT_MS);
      await endProgram(program, 'close');
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program, LARGE_LIMIT_MS), LARGE - 1);
    });
  },

  // A page the engine takes for hidden draws no frames and holds its timers back; a quit waiting
  // on such a page would wait to its limit.
  async a_closed_or_signalled_window_goes_at_once_while_its_page_keeps_the_pace_of_a_shown_one() {
    for (const how of ['close', 'SIGTERM']) {
      const dataHome = await freshDataHome('close-paced');
      await withProgram({ dataHome }, async (program) => {
        await program.run(
          `// Kept in place even if the page's own store sets its flush later.
           const paced = async () => {
             const seen = { before: document.visibilityState, frames: 0 };
             const frames = new Promise((done) => {
               const next = () => (++seen.frames >= args[0] ? done() : requestAnimationFrame(next));
               requestAnimationFrame(next);
             });
             // Bounded, so that a page that gets no frames still lets the program end.
             await Promise.race([frames, new Promise((done) => setTimeout(done, 15000))]);
             seen.after = document.visibilityState;
             localStorage.setItem('quillon-e2e-pace', JSON.stringify(seen));
           };
           Object.defineProperty(window, '__QUILLON_FLUSH__', { get: () => paced, set: () => {}, configurable: true });
           return true;`,
          PACED_FRAMES,
        );
        await endProgram(program, how);
      });
      await withProgram({ dataHome }, async (program) => {
        const seen = JSON.parse(await program.run('return localStorage.getItem("quillon-e2e-pace");'));
        assert.deepEqual(seen, { before: 'visible', frames: PACED_FRAMES, after: 'visible' }, how);
      });
    }
  },

  // One program per data folder: a start while the last one still writes behind its closed
  // window waits for it to end, and then finds what it wrote.
  async a_start_while_a_closed_window_still_writes_waits_for_it_and_finds_the_write() {
    const dataHome = await freshDataHome('close-restart');
    const value = 'b'.repeat(1_000_000);
    await withProgram({ dataHome }, async (first) => {
      // The write goes on until the test lets it end.
      await first.run(
        `const held = () => new Promise((done) => {
           window.__quillonEndWrite = () => {
             localStorage.setItem('quillon-e2e-behind', args[0]);
             done();
           };
         });
         Object.defineProperty(window, '__QUILLON_FLUSH__', { get: () => held, set: () => {}, configurable: true });
         return true;`,
        value,
      );
      const closing = await ending(first, 'close');
      await closing.offScreen;
      await withAttachedProgram(dataHome, async (second) => {
        // Once it holds the lock file open it finds the first still there, whatever its pace.
        await waitFor('the second start at the lock', async () => {
          const fds = await readdir(`/proc/${second.pid}/fd`).catch(() => []);
          const links = await Promise.all(fds.map((fd) => readlink(`/proc/${second.pid}/fd/${fd}`).catch(() => '')));
          return links.some((link) => link.endsWith('/instance.lock')) ? true : undefined;
        });
        await first.run('window.__quillonEndWrite(); return true;');
        assert.ok((await closing.done).stillThere);
        assert.equal(await first.exitStatus(), 0);
        assert.equal(await first.stderr(), '');
        // Had it handed over to the first, it would have ended and no session would come.
        const session = await second.session();
        assert.equal(await session.run('return (localStorage.getItem("quillon-e2e-behind") ?? "").length;'), value.length);
        await session.closeWindow();
        assert.equal(await second.exited(), 0);
        assert.equal(await second.stderr(), '');
      });
    });
  },
};
