// End-to-end cases of the real program under Xvfb, driven through WebKitWebDriver.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, readdir, readFile } from 'node:fs/promises';
import { join, relative } from 'node:path';
import { promisify } from 'node:util';

import { ELEMENT, requireEnv, runDirect, sleep, tempDir, waitFor, withProgram } from './support/webdriver.mjs';
import { desktopHandlers } from './support/desktop-handlers.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { runShowingWindows } from './support/window-texts.mjs';

const APP = 'quillon://localhost';
const FAULT_BIN = () => requireEnv('QUILLON_FAULT_BIN');
const DIST = () => requireEnv('QUILLON_DIST_DIR');

// Every file of the built page, as rooted paths.
async function distFiles(folder = DIST()) {
  const out = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) out.push('/' + relative(DIST(), join(entry.parentPath ?? entry.path, entry.name)));
  }
  return out.sort();
}

const TYPE_BY_EXTENSION = {
  html: 'text/html',
  js: 'text/javascript',
  css: 'text/css',
  svg: 'image/svg+xml',
  woff: 'application/font-woff',
  woff2: 'application/font-woff',
};

// Fetches app-origin paths from inside the page: status, type, allowed origin, body text.
async function fetchFromPage(program, paths) {
  return program.run(
    `const out = [];
     for (const path of args[0]) {
       const r = await fetch(path);
       const bytes = new Uint8Array(await r.arrayBuffer());
       out.push({ path, status: r.status, type: r.headers.get('content-type'),
                  allow: r.headers.get('access-control-allow-origin'),
                  length: bytes.length, text: new TextDecoder().decode(bytes) });
     }
     return out;`,
    paths,
  );
}

export const cases = {
  async window_title_and_sizes() {
    await withProgram({}, async (program) => {
      await program.title();
      const { stdout } = await promisify(execFile)('xwininfo', ['-root', '-tree']);
      const line = stdout.split('\n').find((l) => /"Quillon":/.test(l));
      assert.ok(line, `no window titled "Quillon" in:\n${stdout}`);
      assert.match(line, /\s1200x800\+/);
      assert.deepEqual(await program.rect().then(({ width, height }) => ({ width, height })), { width: 1200, height: 800 });
      await program.setRect({ width: 1000, height: 700 });
      assert.deepEqual(await program.rect().then(({ width, height }) => ({ width, height })), { width: 1000, height: 700 });
      await program.setRect({ width: 300, height: 200 });
      assert.deepEqual(await program.rect().then(({ width, height }) => ({ width, height })), { width: 800, height: 600 });
    });
  },

  async page_loads_from_asset_table() {
    const page = await readFile(join(DIST(), 'index.html'), 'utf8');
    const title = page.match(/<title>([^<]*)<\/title>/)[1];
    await withProgram({}, async (program) => {
      assert.equal(await program.url(), `${APP}/`);
      assert.equal(await program.title(), title);
      assert.equal(await program.run('return document.getElementById("root") !== null;'), true);
      const files = await distFiles();
      const replies = await fetchFromPage(program, files);
      for (const reply of replies) {
        const onDisk = await readFile(join(DIST(), reply.path));
        const ext = reply.path.split('.').pop();
        assert.equal(reply.status, 200, reply.path);
        assert.equal(reply.length, onDisk.length, `${reply.path} bytes`);
        assert.equal(reply.type, TYPE_BY_EXTENSION[ext] ?? reply.type, `${reply.path} type`);
        assert.equal(reply.allow, APP, `${reply.path} allowed origin`);
      }
    });
  },

  async asset_requests_and_fallbacks() {
    const page = await readFile(join(DIST(), 'index.html'), 'utf8');
    const script = (await distFiles()).find((p) => p.endsWith('.js'));
    const encoded = script.replace(/[a-z]/, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
    assert.notEqual(encoded, script);
    await withProgram({}, async (program) => {
      const pagePaths = ['/', '/index.html', '/index', '/index.html?x#y', '/api/auth/github', '/assets/missing-script.js'];
      for (const reply of await fetchFromPage(program, pagePaths)) {
        assert.equal(reply.status, 200, reply.path);
        assert.equal(reply.type, 'text/html', reply.path);
        assert.equal(reply.text, page, reply.path);
      }
      const [plain, percent] = await fetchFromPage(program, [script, encoded]);
      assert.equal(plain.type, 'text/javascript');
      assert.equal(percent.status, 200);
      assert.equal(percent.type, 'text/javascript');
      assert.equal(percent.text, plain.text);
    });
  },

  async local_storage_survives_restart() {
    const dataHome = join(await tempDir('data'), 'data');
    // Large enough that an exit straight after the write would lose it.
    const value = 'q'.repeat(2_000_000);
    await withProgram({ dataHome }, async (program) => {
      // The write and the close come back to back, as when the user quits right after a change.
      await program.run('localStorage.setItem("quillon-e2e", args[0]); return true;', value).then(() => program.closeWindow());
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      const length = await program.run('return (localStorage.getItem("quillon-e2e") ?? "").length;');
      assert.equal(length, value.length);
    });
  },

  async wrong_invoke_key_never_settles() {
    await withProgram({}, async (program) => {
      const outcome = await program.run(
        `const raw = (key) => fetch('quillon-ipc://localhost/fetch_url', { method: 'POST',
           body: JSON.stringify({ cmd: 'fetch_url', key, args: { url: 'http://127.0.0.1:9/' } }) })
           .then(() => 'settled', () => 'settled');
         const attempts = [raw('AAAAAAAAAAAAAAAAAAAA'), raw('')];
         // A call with the right key, made after the refused ones, settles.
         const right = await window.__QUILLON__.invoke('no_such_command').catch((e) => e);
         const race = await Promise.race([Promise.all(attempts), new Promise((r) => setTimeout(() => r('pending'), 1500))]);
         return { right, race };`,
      );
      assert.deepEqual(outcome, { right: 'Command no_such_command not found', race: 'pending' });
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
      const lines = (await program.stderr()).split('\n').filter((l) => l !== '');
      // One line per kind and second, however many calls were refused.
      assert.deepEqual(lines, ['refused a page-to-native call that carried a wrong invoke key']);
    });
  },

  async own_command_refused_from_foreign_origin() {
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end('<!doctype html><title>foreign</title><p>elsewhere</p>');
    });
    try {
      await withProgram({}, async (program) => {
        // From the app origin the dispatcher runs the command.
        const body = await program.run('return window.__QUILLON__.invoke("fetch_url", { url: args[0] });', `${server.origin}/from-app`);
        assert.match(body, /elsewhere/);
        await program.navigate(`${server.origin}/page`);
        assert.equal(await program.title(), 'foreign');
        // A foreign page gets no bridge, and a call it makes by hand carries no key.
        assert.equal(await program.run('return typeof window.__QUILLON__;'), 'undefined');
        const byHand = await program.run(
          `const body = JSON.stringify({ cmd: 'fetch_url', key: '', args: { url: args[0] } });
           const call = fetch('quillon-ipc://localhost/fetch_url', { method: 'POST', body }).then(() => 'answered', () => 'failed');
           return Promise.race([call, new Promise((done) => setTimeout(() => done('pending'), 500))]);`,
          `${server.origin}/from-foreign`,
        );
        assert.notEqual(byHand, 'answered');
        assert.deepEqual(server.seen, ['/from-app', '/page']);
      });
    } finally {
      await server.close();
    }
  },

  async open_url_scope() {
    await withProgram({}, async (program) => {
      const answers = await program.run(
        `const ask = (args) => window.__QUILLON__.invoke('plugin:opener|open_url', args).then(() => 'opened', (e) => e);
         return [await ask({ url: 'javascript:alert(1)' }), await ask({ url: 'file:///etc/passwd' }),
                 await ask({ url: 'HTTPS://example.test/' }), await ask({ url: 'https://example.test/', with: 'firefox' })];`,
      );
      assert.deepEqual(answers, [
        'Not allowed to open url javascript:alert(1)',
        'Not allowed to open url file:///etc/passwd',
        'Not allowed to open url HTTPS://example.test/',
        'Not allowed to open url https://example.test/ with firefox',
      ]);
    });
  },

  async links_go_to_the_default_handler() {
    const desktop = await desktopHandlers('links', { http: 'record', https: 'record' });
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end('<!doctype html><title>plain</title>');
    });
    try {
      await withProgram({ dataHome: desktop.dataHome, env: desktop.env }, async (program) => {
        await program.run(
          // Above the page's own layout, which otherwise takes the clicks.
          `document.body.insertAdjacentHTML('beforeend',
             '<div style="position:fixed;top:0;left:0;z-index:2147483647;background:#fff">' +
             '<a id="ftp" target="_blank" href="ftp://127.0.0.1/file">ftp</a> ' +
             '<a id="blank" target="_blank" href="http://example.test/blank?q=1">blank</a> ' +
             '<a id="ctrl" href="https://example.test/ctrl/a/b">ctrl</a> ' +
             '<a id="plain" href="' + args[0] + '/plain">plain</a></div>');
           return true;`,
          server.origin,
        );
        await program.click(await program.find('#ftp'));
        await program.click(await program.find('#blank'));
        const ctrl = await program.find('#ctrl');
        await program.actions([
          { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE009' }, { type: 'pause', duration: 0 }, { type: 'pause', duration: 0 }, { type: 'pause', duration: 0 }, { type: 'keyUp', value: '\uE009' }] },
          {
            type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
            actions: [
              { type: 'pointerMove', origin: { [ELEMENT]: ctrl }, x: 0, y: 0 },
              { type: 'pointerDown', button: 0 },
              { type: 'pointerUp', button: 0 },
              { type: 'pause', duration: 0 },
              { type: 'pause', duration: 0 },
            ],
          },
        ]);
        const opened = await desktop.opened(2);
        assert.deepEqual(opened.sort(), ['http://example.test/blank?q=1', 'https://example.test/ctrl/a/b']);
        // A plain click on a link without a target stays with the web view.
        await program.click(await program.find('#plain'));
        await waitFor('the plain link to load', async () => ((await program.title()) === 'plain' ? true : undefined));
        assert.deepEqual(server.seen, ['/plain']);
        assert.equal((await desktop.recorded()).length, 2);
      });
    } finally {
      await server.close();
    }
  },

  async closing_the_window_exits_with_0() {
    await withProgram({}, async (program) => {
      await program.title();
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
      assert.equal(await program.stderr(), '');
    });
  },

  async context_failure_exits_with_101() {
    const run = await runDirect(FAULT_BIN(), ['context-failure']);
    assert.equal(run.code, 101);
    const lines = run.stderr.split('\n').filter(Boolean);
    assert.match(lines[0], /^thread 'builds the generated app context' stopped with a fatal error/);
    assert.match(run.stderr, /injected failure/);
    assert.equal(lines.at(-1), 'the generated application Context failed during its creation');
  },

  async thread_failure_exits_with_101() {
    const run = await runDirect(FAULT_BIN(), ['thread-failure']);
    assert.equal(run.code, 101);
    assert.match(run.stderr, /^thread 'main' stopped with a fatal error:\nunable to create thread with 8MiB stack: .+ \(os error \d+\)\n$/);
  },

  async missing_runtime_dialog_then_101() {
    const run = await runShowingWindows(FAULT_BIN(), ['missing-runtime']);
    assert.equal(run.code, 101);
    assert.equal(run.dialogs.length, 1);
    const [dialog] = run.dialogs;
    assert.equal(dialog.title, 'Error');
    assert.equal(dialog.modal, true);
    assert.equal(dialog.hasOwner, false);
    assert.equal(
      dialog.text,
      'Could not find the WebKitGTK Runtime (package libwebkit2gtk-4.1-0).\n\n' +
        'Make sure it is installed or download it from https://webkitgtk.org/\n\n' +
        'You may have it installed on another user account, but it is not available for this one.',
    );
    assert.match(dialog.markup, /<a href="https:\/\/webkitgtk.org\/">https:\/\/webkitgtk.org\/<\/a>/);
    assert.equal(
      run.stderr,
      "thread 'main' stopped with a fatal error:\n" +
        'Failed to setup app: runtime error: Could not find the webview runtime, make sure it is installed\n',
    );
  },
};
