// End-to-end cases of the program finding its way back: damaged engine storage set aside and
// told, a page whose process ended brought back, a second start beside a deep data folder, and
// a quit that waits for a long write or says at the next start that it could not.
import assert from 'node:assert/strict';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { FIND_STORE } from './folder-tree-cases.mjs';
import { toasts, waitForToast } from './lifecycle-cases.mjs';
import { shownCount, storedLibrary } from './stored-library-cases.mjs';
import { seedLibrary } from './support/library.mjs';
import { requireEnv, runDirect, tempDir, waitFor, withAttachedProgram, withProgram } from './support/webdriver.mjs';
import { windowTexts } from './support/window-texts.mjs';

const DATA_FOLDER = 'io.tarnwick.quillon';
const LOCAL_STORAGE = join('localstorage', 'quillon_localhost_0.localstorage');
const RESTARTED = 'The page stopped unexpectedly and was restarted.';
const KEPT_AT = 'The damaged file was kept at ';
const MAY_BE_MISSING = 'Quillon was closed before it finished saving. Your last changes may be missing.';
const GIVEN_UP = 'The page stopped again and again and was not restarted. Close Quillon and start it again.';

const freshDataHome = async () => join(await tempDir('data'), 'data');

// The page's library as the store wrote it, once the page has loaded it.
async function storedUrls(program) {
  await waitFor('the page', () => program.run("return document.querySelector('[data-sidebar=menu-button]') ? true : undefined;").catch(() => undefined));
  return program.run('return JSON.parse(localStorage.getItem("quillon-bookmarks") ?? "[]").map((b) => b.url);');
}

// The engine's page processes under the program (the sandbox may stand between them).
async function pageProcesses(rootPid) {
  const children = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(`/proc/${entry}/stat`, 'utf8').catch(() => '');
    const match = stat.match(/^\d+ \((.*)\) \S+ (\d+)/s);
    if (match) children.set(Number(entry), { name: match[1], parent: Number(match[2]) });
  }
  const below = (pid) => {
    for (let at = children.get(pid)?.parent; at; at = children.get(at)?.parent) if (at === rootPid) return true;
    return false;
  };
  return [...children].filter(([pid, { name }]) => name.startsWith('WebKitWebProces') && below(pid)).map(([pid]) => pid);
}

// The program's own lines: the engine's page process may report its forced end.
async function ownLines(program) {
  return (await program.stderr()).split('\n').filter((l) => l && !l.includes('(WebKitWebProcess:'));
}

// Ends the page's processes, then waits for the driver to drop the session that showed them.
async function killPage(program, session) {
  const pages = await pageProcesses(program.pid);
  assert.ok(pages.length > 0, 'no page process found');
  for (const pid of pages) process.kill(pid, 'SIGKILL');
  await waitFor('the session to go', () => session.run('return false;').then(() => undefined, () => true));
  await session.end();
  return pages;
}

const stillRunning = (program) => Promise.race([program.exited().then(() => false), new Promise((done) => setTimeout(() => done(true), 500))]);

export const cases = {
  async a_damaged_local_storage_database_is_kept_aside_and_told_once() {
    // The engine leaves recent writes in the log beside the file, and a first page held there
    // mends the file's own; the log goes too, as after the engine has folded it in.
    const damages = [
      ['its first 4 KiB overwritten', (bytes) => Buffer.concat([Buffer.alloc(4096, 0x5a), bytes.subarray(4096)])],
      ['not a database at all', () => Buffer.alloc(64 * 1024, 0xa5)],
    ];
    for (const [what, damage] of damages) {
      const dataHome = await freshDataHome();
      const file = join(dataHome, DATA_FOLDER, LOCAL_STORAGE);
      await withProgram({ dataHome }, async (program) => {
        await seedLibrary(program, 300);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0, what);
      });
      const damaged = damage(await readFile(file));
      await writeFile(file, damaged);
      await rm(`${file}-wal`, { force: true });
      await rm(`${file}-shm`, { force: true });
      await withProgram({ dataHome }, async (program) => {
        const told = await waitForToast(program, KEPT_AT);
        const kept = told.slice(told.indexOf(KEPT_AT) + KEPT_AT.length).replace(/, and Quillon started with fresh storage\.$/, '');
        assert.match(kept, /quillon_localhost_0\.localstorage\.damaged-\d{8}-\d{6}$/, `${what}: ${told}`);
        assert.deepEqual(await readFile(kept), damaged, what);
        const lines = await ownLines(program);
        const said = `the web engine's local-storage database was damaged; kept it at ${kept} (`;
        assert.ok(lines.length === 1 && lines[0].startsWith(said) && lines[0].endsWith(') and started with fresh storage'), lines.join('\n'));
        // Fresh storage that keeps what is written to it.
        assert.deepEqual(await storedUrls(program), [], what);
        await seedLibrary(program, 2);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0, what);
      });
      await withProgram({ dataHome }, async (program) => {
        assert.deepEqual(await storedUrls(program), ['https://site0.test/', 'https://site1.test/'], what);
        // Told once: nothing is damaged now.
        assert.ok(!(await toasts(program)).some((t) => t.includes(KEPT_AT)), what);
        assert.deepEqual(await ownLines(program), [], what);
      });
    }
  },

  async a_page_whose_process_ends_is_brought_back_told_and_keeps_an_earlier_change() {
    const dataHome = await freshDataHome();
    await withAttachedProgram(dataHome, async (program) => {
      let session = await program.session();
      await seedLibrary(session, 5);
      // A change made through the page and written, then the page's process killed.
      await session.run(
        `// The list draws its cards once it has measured itself.
         const find = () => document.querySelector('[aria-label="Remove Site 3"]');
         while (!find()) await new Promise((r) => setTimeout(r, 50));
         find().click();
         await new Promise((r) => setTimeout(r, 0));
         await window.__QUILLON_FLUSH__();
         await indexedDB.databases();
         return true;`,
      );
      const pages = await pageProcesses(program.pid);
      assert.ok(pages.length > 0, 'no page process found');
      for (const pid of pages) process.kill(pid, 'SIGKILL');
      // The driver drops a session whose page ended; a new one meets the page brought back.
      await waitFor('the session to go', () => session.run('return false;').then(() => undefined, () => true));
      await session.end();
      session = await program.session();
      await waitForToast(session, RESTARTED);
      assert.deepEqual(await storedUrls(session), ['https://site0.test/', 'https://site1.test/', 'https://site2.test/', 'https://site4.test/']);
      assert.deepEqual(await ownLines(program), ["the page's web process ended: it crashed; loading the page again"]);
      // The page back is the page: the close still waits for it and ends well.
      await session.closeWindow();
      assert.equal(await program.exited(), 0);
      assert.deepEqual(await ownLines(program), ["the page's web process ended: it crashed; loading the page again"]);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal((await storedUrls(program)).length, 4);
      assert.ok(!(await toasts(program)).some((t) => t.includes(RESTARTED)));
    });
  },

  // A folder move in a library kept in IndexedDB touches every part of its text: it is on disk
  // once its write is answered, however the parts are written after, and the page killed then
  // (its writer mid-write or not) loses nothing of it.
  async a_folder_move_in_a_library_kept_in_indexeddb_outlives_its_page_killed_once_written() {
    const dataHome = await freshDataHome();
    const count = 30_000;
    const text = JSON.stringify(
      Array.from({ length: count }, (_, i) => ({
        id: `k${i}`,
        title: `Site ${i}`,
        url: `https://k${i}.test/${'p'.repeat(120)}`,
        folder: `F ${i % 40}`,
        tags: [],
        addedAt: '2024-01-01T00:00:00.000Z',
        favicon: '',
      })),
    );
    await storedLibrary(dataHome, { count, overflow: true, text });
    const movedFolders = `${FIND_STORE}; return ['k5', 'k45', 'k6'].map((id) => store.bookmarks.find((b) => b.id === id).folder);`;
    await withAttachedProgram(dataHome, async (program) => {
      let session = await program.session();
      assert.equal(await shownCount(session), count);
      // The first write after the start is of every part; the move is written after it.
      await session.run(`${FIND_STORE}; store.removeBookmark('k29999'); await window.__QUILLON_FLUSH__(); return true;`);
      await session.run(`${FIND_STORE}; store.moveFolder('F 5', 'F 6', 'into'); await window.__QUILLON_FLUSH__(); return true;`);
      await killPage(program, session);
      session = await program.session();
      await waitForToast(session, RESTARTED);
      assert.equal(await shownCount(session), count - 1);
      assert.deepEqual(await session.run(movedFolders), ['F 6/F 5', 'F 6/F 5', 'F 6']);
      await session.closeWindow();
      assert.equal(await program.exited(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), count - 1);
      assert.deepEqual(await program.run(movedFolders), ['F 6/F 5', 'F 6/F 5', 'F 6']);
    });
  },

  async a_second_start_beside_a_deep_data_folder_hands_over() {
    const root = await tempDir('deep');
    // The socket beside the lock would be far past the 107 bytes a socket path has.
    const dataHome = join(root, 'd'.repeat(120));
    const runtime = join(root, 'run');
    await mkdir(runtime, { mode: 0o700 });
    // With a runtime folder, and without one (an abstract socket).
    for (const [what, env] of [['a runtime folder', { XDG_RUNTIME_DIR: runtime }], ['no runtime folder', { XDG_RUNTIME_DIR: '' }]]) {
      await withProgram({ dataHome, env }, async (first) => {
        await seedLibrary(first, 3);
        const second = await runDirect(requireEnv('QUILLON_BIN'), [], { env: { ...env, XDG_DATA_HOME: dataHome }, limitMs: 20_000 });
        assert.equal(second.code, 0, `${what}: ${second.stderr}`);
        assert.equal(second.stderr, '', what);
        assert.equal((await storedUrls(first)).length, 3, what);
        await first.closeWindow();
        assert.equal(await first.exitStatus(), 0, what);
      });
    }
  },

  async a_close_waits_for_a_write_that_takes_longer_than_seconds() {
    const dataHome = await freshDataHome();
    const value = 'w'.repeat(1_000_000);
    await withProgram({ dataHome }, async (program) => {
      await program.title();
      // A store still writing long after the close, its page answering all the while.
      await program.run(
        `const slow = () => new Promise((done) => setTimeout(() => {
           localStorage.setItem('quillon-e2e-slow', args[0]);
           done();
         }, 9000));
         Object.defineProperty(window, '__QUILLON_FLUSH__', { get: () => slow, set: () => {}, configurable: true });
         return true;`,
        value,
      );
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
      assert.deepEqual(await ownLines(program), []);
    });
    await withProgram({ dataHome }, async (program) => {
      await waitFor('the page', () => program.run("return document.querySelector('[data-sidebar=menu-button]') ? true : undefined;").catch(() => undefined));
      assert.equal(await program.run('return (localStorage.getItem("quillon-e2e-slow") ?? "").length;'), value.length);
      assert.ok(!(await toasts(program)).some((t) => t.includes(MAY_BE_MISSING)));
    });
  },

  async a_page_process_that_ends_as_it_starts_again_leaves_the_program_running_and_the_page_back() {
    const dataHome = await freshDataHome();
    // Each page process takes seconds to start, as on a busy machine: time to end it while the
    // engine still waits to hear from it.
    const slow = { LD_PRELOAD: requireEnv('QUILLON_SLOW_PAGE_START'), QUILLON_SLOW_PAGE_START_MS: '3000' };
    await withAttachedProgram(
      dataHome,
      async (program) => {
        let session = await program.session();
        await seedLibrary(session, 5);
        const ended = await killPage(program, session);
        const starting = await waitFor('the page process of the restart', async () =>
          (await pageProcesses(program.pid)).find((pid) => !ended.includes(pid)),
        );
        process.kill(starting, 'SIGKILL');
        const back = await Promise.race([program.exited().then((code) => ({ code })), program.session().then((next) => ({ next }))]);
        assert.ok(back.next, `the program ended with ${back.code}: ${await program.stderr()}`);
        session = back.next;
        await waitForToast(session, RESTARTED);
        assert.equal((await storedUrls(session)).length, 5);
        assert.ok(await stillRunning(program));
        // The one that never started is ended through the engine, and told like any other.
        assert.deepEqual(await ownLines(program), [
          "the page's web process ended: it crashed; loading the page again",
          "the page's web process ended: it was ended; loading the page again",
        ]);
        await session.closeWindow();
        assert.equal(await program.exited(), 0);
      },
      slow,
    );
  },

  async a_page_that_ends_too_often_says_so_in_the_window_and_nothing_is_said_lost_at_the_next_start() {
    const dataHome = await freshDataHome();
    const texts = await windowTexts();
    await withAttachedProgram(
      dataHome,
      async (program) => {
        let session = await program.session();
        await seedLibrary(session, 5);
        // Three restarts a minute, then the page is left.
        for (let round = 0; round < 3; round++) {
          await killPage(program, session);
          session = await program.session();
          await waitForToast(session, RESTARTED);
        }
        await killPage(program, session);
        await waitFor('the line in the window', async () => ((await texts.shown()).some((r) => r.label === GIVEN_UP) ? true : undefined));
        assert.ok(await stillRunning(program));
        // Closed as the line says (the signal takes the close path).
        process.kill(program.pid, 'SIGTERM');
        assert.equal(await program.exited(), 0);
        const lines = await ownLines(program);
        assert.equal(lines.at(-1), "the page's web process ended: it crashed; not loading it again, it ended too often within a minute");
      },
      texts.env,
    );
    await withProgram({ dataHome }, async (program) => {
      assert.equal((await storedUrls(program)).length, 5);
      assert.ok(!(await toasts(program)).some((t) => t.includes(MAY_BE_MISSING)));
    });
  },
};
