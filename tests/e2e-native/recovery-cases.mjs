// End-to-end cases of the program finding its way back: damaged engine storage set aside and
// told, a page whose process ended brought back, a second start beside a deep data folder, and
// a quit that waits for a long write or says at the next start that it could not.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdir, open, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { freePort, requireEnv, runDirect, tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const DATA_FOLDER = 'io.tarnwick.quillon';
const LOCAL_STORAGE = join('localstorage', 'quillon_localhost_0.localstorage');
const RESTARTED = 'The page stopped unexpectedly and was restarted.';
const KEPT_AT = 'The damaged file was kept at ';
const MAY_BE_MISSING = 'Quillon was closed before it finished saving. Your last changes may be missing.';

const freshDataHome = async () => join(await tempDir('data'), 'data');

const toasts = (program) =>
  program.run(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);`);

async function waitForToast(program, text) {
  return waitFor(`the notification "${text}"`, async () => (await toasts(program)).find((t) => t.includes(text)));
}

// The page's library as the store wrote it, once the page has loaded it.
async function storedUrls(program) {
  await waitFor('the page', () => program.run("return document.querySelector('nav button') ? true : undefined;").catch(() => undefined));
  return program.run('return JSON.parse(localStorage.getItem("quillon-bookmarks") ?? "[]").map((b) => b.url);');
}

async function seedLibrary(program, count) {
  await program.run(
    `const list = Array.from({ length: args[0] }, (_, i) => ({ id: 'b' + i, url: 'https://site' + i + '.test/',
       title: 'Site ' + i, folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }));
     localStorage.setItem('quillon-bookmarks', JSON.stringify(list));
     window.__quillonBeforeSeed = true;
     location.reload();
     return true;`,
    count,
  );
  await waitFor('the page reloaded with the seeded library', () =>
    program
      .run("return window.__quillonBeforeSeed === undefined && document.querySelector('nav button') ? true : undefined;")
      .catch(() => undefined),
  );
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

async function ownLines(program) {
  return (await program.stderr()).split('\n').filter((l) => l && !l.includes('(WebKitWebProcess:'));
}

// The program started on its own, with the engine's automation server on, and a driver that
// attaches to it: sessions come and go while the program, and what it holds, stays.
async function withAttachedProgram(dataHome, body) {
  const work = await tempDir('attached');
  const stderrFile = join(work, 'stderr');
  const [inspector, port] = [await freePort(), await freePort()];
  const errors = await open(stderrFile, 'w');
  const child = spawn(requireEnv('QUILLON_BIN'), [], {
    stdio: ['ignore', 'ignore', errors.fd],
    env: { ...process.env, XDG_DATA_HOME: dataHome, QUILLON_WEBVIEW_AUTOMATION: 'true', WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` },
  });
  const exit = new Promise((done) => child.once('exit', (code) => done(code)));
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspector}`], { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, payload) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: payload === undefined ? undefined : JSON.stringify(payload),
    });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`${method} ${path}: ${reply.value.error} ${reply.value.message}`);
    return reply.value;
  };
  const program = {
    pid: child.pid,
    // A session on the running program; the driver and the engine's server may still be starting.
    async session() {
      const { sessionId } = await waitFor('a session on the program', () =>
        call('POST', '/session', { capabilities: { alwaysMatch: {} } }).catch(() => undefined),
      );
      const s = `/session/${sessionId}`;
      return {
        run: (script, ...args) =>
          call('POST', `${s}/execute/async`, {
            script: `const done = arguments[arguments.length - 1];
              (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
                .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
            args,
          }).then((r) => (r && 'error' in r ? Promise.reject(new Error(r.error)) : r?.value)),
        closeWindow: () => call('DELETE', `${s}/window`),
        end: () => call('DELETE', s).catch(() => undefined),
      };
    },
    exited: () => exit,
    lines: async () => (await readFile(stderrFile, 'utf8')).split('\n').filter((l) => l && !l.includes('(WebKitWebProcess:')),
  };
  try {
    return await body(program);
  } finally {
    if (child.exitCode === null) child.kill('SIGKILL');
    driver.kill();
    await exit;
    await errors.close();
  }
}

export const cases = {
  async a_damaged_local_storage_database_is_kept_aside_and_told_once() {
    // The engine leaves recent writes in the log beside the file: with the log in place the
    // file's first page is read from it, so the damage is done where the log would not mend it.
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
         const find = () => document.querySelector('[aria-label="Delete Site 3"]');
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
      assert.deepEqual(await program.lines(), ["the page's web process ended: it crashed; loading the page again"]);
      // The page back is the page: the close still waits for it and ends well.
      await session.closeWindow();
      assert.equal(await program.exited(), 0);
      assert.deepEqual(await program.lines(), ["the page's web process ended: it crashed; loading the page again"]);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal((await storedUrls(program)).length, 4);
      assert.ok(!(await toasts(program)).some((t) => t.includes(RESTARTED)));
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
      await waitFor('the page', () => program.run("return document.querySelector('nav button') ? true : undefined;").catch(() => undefined));
      assert.equal(await program.run('return (localStorage.getItem("quillon-e2e-slow") ?? "").length;'), value.length);
      assert.ok(!(await toasts(program)).some((t) => t.includes(MAY_BE_MISSING)));
    });
  },
};
