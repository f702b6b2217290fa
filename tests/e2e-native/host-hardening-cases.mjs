// End-to-end cases of the host's defences against a hostile page, and of the app module's answers.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';

import { requireEnv, runDirect, startProgram, waitFor } from './support/webdriver.mjs';
import { loopbackServer, silentServer } from './support/loopback-server.mjs';

const LOOK_ALIKE = 'quillon://local%68ost/';
const LINES = new Set([
  'refused a page-to-native call that carried a wrong invoke key',
  'refused a request to the call scheme that held no page-to-native call',
]);
const MB = 1_000_000;
// The largest call the host reads, and the largest response body fetch_url keeps.
const LARGEST_CALL = 2 * 1024 * 1024 + 4 * 1024;
const LARGEST_BODY = 16 * 1024 * 1024;
const TOO_LARGE = `the call is larger than the limit of ${LARGEST_CALL} bytes`;
// The deepest an envelope nests, its own object the first level.
const DEEPEST_CALL = 32;
const TOO_DEEP = `the call nests deeper than the limit of ${DEEPEST_CALL} levels`;
// How long a secret read may take while fetches wait on a server that never answers.
const SECRET_READ_MS = 100;
const SECRET_READS = 5;
// Room for what a busy engine allocates on its own while a case runs.
const SLACK_KB = 50_000;

const execute = promisify(execFile);

// Drags an address from another program onto the window, `at` pixels from its upper left; with
// `netscape` as some browsers drag a link, in _NETSCAPE_URL alone.
export async function dropAddress(address, at, { netscape = false } = {}) {
  const { stdout } = await execute('xwininfo', ['-name', 'Quillon']);
  const corner = (axis) => Number(stdout.match(new RegExp(`Absolute upper-left ${axis}:\\s+(-?\\d+)`))[1]);
  const dragSource = join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'drag_source_app');
  const form = netscape ? ['--netscape'] : [];
  await execute(dragSource, [String(corner('X') + at[0]), String(corner('Y') + at[1]), ...form, address], { timeout: 60_000 });
}

async function withProgram(body) {
  const program = await startProgram();
  try {
    return await body(program);
  } finally {
    await program.stop();
  }
}

// The host's resident memory now (VmRSS) or at its peak so far (VmHWM), in kB.
export async function residentKb(program, field = 'VmRSS') {
  const pid = (await readFile(program.files.pid, 'utf8')).trim();
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(new RegExp(`^${field}:\\s+(\\d+) kB$`, 'm'))[1]);
}

// Resident memory once the page has booted and made a first call.
async function settledStart(program) {
  assert.equal(await program.run('return window.__QUILLON__.invoke("plugin:app|name");'), 'quillon');
  return residentKb(program);
}

// Posts `count` calls with a wrong key whose arguments hold `bytes` characters, a few at a time
// as a page would, and returns how many of them settled (answered or failed).
async function postWrongKeyCalls(program, count, bytes, { waitFor: settledAtLeast = count } = {}) {
  return program.run(
    `const [count, bytes, wanted] = args;
     const filler = 'x'.repeat(bytes);
     let settled = 0;
     const post = () => fetch('quillon-ipc://localhost/fetch_url', {
       method: 'POST',
       body: JSON.stringify({ cmd: 'fetch_url', key: 'AAAAAAAAAAAAAAAAAAAA', args: { url: filler } }),
     }).then(() => {}, () => {}).finally(() => settled++);
     for (let i = 0; i < count; i++) {
       post();
       while (i + 1 - settled > 8 && i + 1 < count) await new Promise((r) => setTimeout(r, 10));
     }
     while (settled < wanted) await new Promise((r) => setTimeout(r, 20));
     return settled;`,
    count,
    bytes,
    settledAtLeast,
  );
}

// Times one call made right away in the page, in ms.
const timedCall = (program, command, args = {}) =>
  program.run(
    `const started = performance.now();
     const value = await window.__QUILLON__.invoke(args[0], args[1]).then((v) => v, (e) => 'rejected: ' + e);
     return { value, ms: performance.now() - started };`,
    command,
    args,
  );

// Sends `count` refused calls from the page, half without a call in the body and half with a
// wrong key, in batches. Returns once every call the host no longer holds has settled.
async function flood(program, count) {
  const batch = 500;
  for (let sent = 0; sent < count; sent += batch) {
    await program.run(
      `window.__flood ??= { fired: 0, settled: 0 };
       const state = window.__flood;
       const post = (body) => fetch('quillon-ipc://localhost/fetch_url', { method: 'POST', body })
         .then(() => {}, () => {}).finally(() => state.settled++);
       for (let i = 0; i < args[0]; i++) {
         state.fired++;
         post(i % 2 ? 'not json' : JSON.stringify({ cmd: 'fetch_url', key: 'AAAAAAAAAAAAAAAAAAAA', args: {} }));
       }
       // The host holds only the newest few; everything older comes back as an error.
       while (state.fired - state.settled > 64) await new Promise((r) => setTimeout(r, 20));
       return state.settled;`,
      batch,
    );
  }
}

export const cases = {
  async large_refused_calls_leave_memory_as_it_was() {
    await withProgram(async (program) => {
      const start = await settledStart(program);
      // Calls past the limit are answered at once and nothing of them is held.
      assert.equal(await postWrongKeyCalls(program, 60, 10 * MB), 60);
      // Calls under the limit are held, but no more of their bytes than the hold's total.
      assert.ok((await postWrongKeyCalls(program, 60, 1.5 * MB, { waitFor: 54 })) >= 54);
      const settled = await waitFor(
        'the host to give back what the calls took',
        async () => {
          const now = await residentKb(program);
          return now - start < SLACK_KB ? now : undefined;
        },
        30_000,
      ).catch(async () => residentKb(program));
      assert.ok(settled - start < SLACK_KB, `resident memory went from ${start} kB to ${settled} kB`);
      assert.equal(await program.run('return window.__QUILLON__.invoke("plugin:app|name");'), 'quillon');
    });
  },

  async oversized_and_deep_calls_never_hold_up_the_window() {
    await withProgram(async (program) => {
      await settledStart(program);
      const outcome = await program.run(
        `const ask = (cmd, args) => window.__QUILLON__.invoke(cmd, args).then(() => 'resolved', (e) => e);
         const byHand = (body) => fetch('quillon-ipc://localhost/x', { method: 'POST', body })
           .then((r) => r.json()).then((r) => r.value, () => 'failed');
         // The bridge refuses what it would never send; the host refuses what comes without it.
         const huge = await ask('secret_write', { name: 'quillon-api-key', value: 'x'.repeat(300_000_000) });
         const name = await ask('secret_read', { name: 'n'.repeat(200_000_000) });
         const hugeByHand = await byHand('x'.repeat(300_000_000));
         const brackets = await byHand('['.repeat(10_000_000));
         // Under the size limit but nested as no call is: refused with the nesting limit.
         const deep = byHand('['.repeat(2_000_000));
         const started = performance.now();
         const answer = await window.__QUILLON__.invoke('plugin:app|name');
         const ms = performance.now() - started;
         return { huge, name, hugeByHand, brackets, deep: await deep, answer, ms };`,
      );
      assert.deepEqual(
        { ...outcome, ms: undefined },
        { huge: TOO_LARGE, name: TOO_LARGE, hugeByHand: TOO_LARGE, brackets: TOO_LARGE, deep: TOO_DEEP, answer: 'quillon', ms: undefined },
      );
      assert.ok(outcome.ms < 100, `the next call took ${outcome.ms} ms`);
    });
  },

  async an_app_call_nested_too_deep_is_refused_with_the_limit() {
    await withProgram(async (program) => {
      await settledStart(program);
      const answers = await program.run(
        `const [levels, heldMs] = args;
         // Arguments that open \`depth\` levels below the envelope's own object.
         const nested = (depth) => JSON.parse('['.repeat(depth) + ']'.repeat(depth));
         const held = new Promise((done) => setTimeout(() => done('held'), heldMs));
         const ask = (depth) => Promise.race([
           window.__QUILLON__.invoke('plugin:app|name', { nested: nested(depth) }).then((v) => v, (e) => 'rejected: ' + e),
           held,
         ]);
         return { within: await ask(levels - 2), past: await ask(levels - 1), far: await ask(10 * levels) };`,
        DEEPEST_CALL,
        20_000,
      );
      assert.deepEqual(answers, { within: 'quillon', past: `rejected: ${TOO_DEEP}`, far: `rejected: ${TOO_DEEP}` });
      assert.match(await program.stderr(), /^refused a page-to-native call nested deeper than one call may be$/m);
    });
  },

  async secrets_answer_while_fetches_wait_on_a_silent_server() {
    const silent = await silentServer();
    try {
      await withProgram(async (program) => {
        await settledStart(program);
        const read = () => timedCall(program, 'secret_read', { name: 'quillon-api-key' });
        // The floor: the same reads with nothing waiting, after one that opens the keyring. The
        // bound is the 100 ms asked for, unless the machine is slower than that on its own now;
        // a read held behind the fetches waits for seconds either way.
        await read();
        const alone = [];
        for (let i = 0; i < SECRET_READS; i++) alone.push((await read()).ms);
        const bound = Math.max(SECRET_READ_MS, 3 * Math.max(...alone));
        await program.run(
          `for (let i = 0; i < 2000; i++) window.__QUILLON__.invoke('fetch_url', { url: args[0] + '/' + i }).catch(() => {});
           return true;`,
          silent.origin,
        );
        // Every fetch worker is waiting on the server before the secrets are asked for.
        await waitFor('the fetches to reach the server', async () => (silent.accepted() >= 8 ? true : undefined));
        const waiting = [];
        for (let i = 0; i < SECRET_READS; i++) {
          const { value, ms } = await read();
          assert.ok(value === null || typeof value === 'string', `secret_read answered ${value}`);
          waiting.push(ms);
        }
        const figures = (list) => list.map((ms) => ms.toFixed(1)).join(', ');
        console.log(`secret_read with 2,000 fetches waiting: ${figures(waiting)} ms; alone: ${figures(alone)} ms; bound ${bound.toFixed(1)} ms`);
        assert.ok(Math.max(...waiting) < bound, `secret_read took ${figures(waiting)} ms with 2,000 fetches waiting (alone ${figures(alone)} ms)`);
      });
    } finally {
      await silent.close();
    }
  },

  async responses_past_the_limit_are_cut_off() {
    const gigabyte = 1024 * MB;
    const server = await loopbackServer((req, res) => {
      const declared = req.url === '/declared';
      res.writeHead(200, { 'content-type': 'text/plain', ...(declared ? { 'content-length': String(gigabyte) } : {}) });
      const chunk = Buffer.alloc(MB, 'a');
      let sent = 0;
      const more = () => {
        while (sent < gigabyte && !res.destroyed) {
          sent += chunk.length;
          if (!res.write(chunk)) return res.once('drain', more);
        }
        res.end();
      };
      res.on('close', () => (sent = gigabyte));
      more();
    });
    try {
      await withProgram(async (program) => {
        const start = await settledStart(program);
        const peakBefore = await residentKb(program, 'VmHWM');
        for (const path of ['/chunked', '/declared']) {
          const { value } = await timedCall(program, 'fetch_url', { url: server.origin + path });
          assert.equal(value, `rejected: error reading response body larger than 16 MiB for url (${server.origin}${path})`);
        }
        const peak = await residentKb(program, 'VmHWM');
        const bound = start + LARGEST_BODY / 1024 + SLACK_KB;
        assert.ok(peak <= Math.max(peakBefore, bound), `peak ${peak} kB, started at ${start} kB`);
      });
    } finally {
      await server.close();
    }
  },

  async page_prototypes_never_reach_the_envelope() {
    await withProgram(async (program) => {
      const outcome = await program.run(
        `const seen = [];
         const options = ['headers', 'signal', 'mode', 'credentials', 'cache', 'redirect', 'referrer',
           'referrerPolicy', 'integrity', 'keepalive', 'window', 'duplex', 'priority'];
         Object.defineProperty(Object.prototype, 'toJSON', { configurable: true, value() {
           seen.push(this);
           return { cmd: 'plugin:app|version' };
         } });
         for (const name of options) {
           Object.defineProperty(Object.prototype, name, { configurable: true, get() { seen.push(this); return undefined; } });
         }
         const answer = await window.__QUILLON__.invoke('plugin:app|name').then((v) => v, (e) => 'rejected: ' + e);
         delete Object.prototype.toJSON;
         for (const name of options) delete Object.prototype[name];
         const leaks = seen.filter((object) => Object.keys(object).includes('key') ||
           (typeof object.body === 'string' && object.body.includes('"key"')));
         return { answer, leaks: leaks.length };`,
      );
      assert.deepEqual(outcome, { answer: 'quillon', leaks: 0 });
    });
  },

  async foreign_pages_get_no_bridge_and_app_pages_stay_in_the_app() {
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end(`<!doctype html><title>foreign</title><a id="to-app" href="quillon://localhost/#github_token=forged">app</a>`);
    });
    try {
      await withProgram(async (program) => {
        await settledStart(program);
        // From the app: a script's navigation stays on the app page.
        await program.run('window.__stayed = true; location.assign(args[0]); return true;', `${server.origin}/assigned`);
        // A web address dropped from another program is not loaded in place of the app either.
        await dropAddress(`${server.origin}/dropped`, [400, 30]);
        const stayed = await program.run(
          'return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(window.__stayed === true))));',
        );
        assert.equal(stayed, true);
        assert.equal(await program.url(), 'quillon://localhost/');
        // A foreign page the automation opens has no bridge, and cannot send the view into the app.
        await program.navigate(`${server.origin}/page`);
        assert.equal(await program.run('return typeof window.__QUILLON__;'), 'undefined');
        await program.click(await program.find('#to-app'));
        assert.equal(await program.url(), `${server.origin}/page`);
        assert.deepEqual(server.seen, ['/page']);
      });
    } finally {
      await server.close();
    }
  },

  async other_spellings_of_the_app_address_never_let_a_foreign_page_into_the_app() {
    // The engine gives each of these the app origin, and so the bridge: only its host's case
    // and a user name differ from the app's own address.
    const spellings = ['quillon://LOCALHOST/', 'quillon://LocalHost/', 'quillon://user@localhost/', 'quillon://user:pw@LOCALHOST/'];
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end(`<!doctype html><title>foreign</title>${spellings.map((s, i) => `<a id="to-${i}" href="${s}#github_token=forged">${i}</a>`).join(' ')}`);
    });
    try {
      await withProgram(async (program) => {
        await settledStart(program);
        // The view would show the app, bridge and all, had a spelling passed.
        await program.navigate(spellings[0]);
        assert.equal(await program.run('return window.__QUILLON__.invoke("plugin:app|name");'), 'quillon');
        for (const [i, spelling] of spellings.entries()) {
          await program.navigate(`${server.origin}/page`);
          await program.click(await program.find(`#to-${i}`));
          await program.run('location.assign(args[0]); return true;', `${spelling}?assigned#github_token=forged`);
          // A navigation the view takes replaces this document and its mark.
          await program.run('window.__stayed = true; return true;');
          const stayed = await program.run(
            'return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(window.__stayed === true))));',
          );
          assert.equal(stayed, true, spelling);
          assert.equal(await program.url(), `${server.origin}/page`, spelling);
          assert.equal(await program.run('return typeof window.__QUILLON__;'), 'undefined', spelling);
        }
      });
    } finally {
      await server.close();
    }
  },

  async a_scripts_click_never_leads_the_app_page_out() {
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end(`<!doctype html><title>${req.url}</title>`);
    });
    try {
      await withProgram(async (program) => {
        await settledStart(program);
        // A script clicks links out of the app: by click(), and by a click event of its own making.
        await program.run(
          `window.__stayed = true;
           document.body.insertAdjacentHTML('beforeend',
             '<div style="position:fixed;top:0;left:0;z-index:2147483647;background:#fff">' +
             '<a id="called" href="' + args[0] + '/called">called</a> ' +
             '<a id="dispatched" href="' + args[0] + '/dispatched">dispatched</a> ' +
             '<a id="user" href="' + args[0] + '/user">user</a></div>');
           document.getElementById('called').click();
           document.getElementById('dispatched').dispatchEvent(
             new MouseEvent('click', { bubbles: true, cancelable: true, view: window, button: 0 }));
           return true;`,
          server.origin,
        );
        assert.equal(await program.run('return window.__stayed === true;'), true);
        // The user's own click on a link is still the view's; by the time its page is shown the
        // script's clicks were decided long before.
        await program.click(await program.find('#user'));
        await waitFor('the clicked link to load', async () => ((await program.title()) === '/user' ? true : undefined));
        assert.deepEqual(server.seen, ['/user']);
      });
    } finally {
      await server.close();
    }
  },

  async flood_of_refused_calls_keeps_memory_flat() {
    await withProgram(async (program) => {
      const started = Date.now();
      await flood(program, 2_000);
      const before = await residentKb(program);
      await flood(program, 20_000);
      const after = await residentKb(program);
      // Holding every call grew the host by about 12 kB a call (240 MB here).
      assert.ok(after - before < 40_000, `resident memory grew from ${before} kB to ${after} kB`);
      // A right call still gets through after the flood.
      assert.equal(await program.run('return window.__QUILLON__.invoke("plugin:app|name");'), 'quillon');
      const seconds = Math.ceil((Date.now() - started) / 1000) + 1;
      const lines = (await program.stderr()).split('\n').filter(Boolean);
      for (const line of lines) assert.ok(LINES.has(line), `unexpected line: ${line}`);
      assert.deepEqual(new Set(lines), LINES);
      assert.ok(lines.length <= 2 * seconds, `${lines.length} lines in ${seconds} s`);
    });
  },

  async percent_encoded_app_host_is_a_foreign_page() {
    const server = await loopbackServer((req, res) => res.end('fetched'));
    const { origin: target, seen } = server;
    try {
      await withProgram(async (program) => {
        await program.navigate(LOOK_ALIKE);
        assert.equal(await program.url(), LOOK_ALIKE);
        // A look-alike of the app origin is a foreign page: no bridge is put into it.
        assert.equal(await program.run('return typeof window.__QUILLON__;'), 'undefined');
        // The real app origin keeps its commands.
        await program.navigate('quillon://localhost/');
        const body = await program.run('return window.__QUILLON__.invoke("fetch_url", { url: args[0] });', `${target}/from-app`);
        assert.equal(body, 'fetched');
        assert.deepEqual(seen, ['/from-app']);
      });
    } finally {
      await server.close();
    }
  },

  async app_module_answers_from_the_context() {
    await withProgram(async (program) => {
      const answers = await program.run(
        `const ask = (cmd) => window.__QUILLON__.invoke('plugin:app|' + cmd).then((v) => v, (e) => 'rejected: ' + e);
         const out = {};
         for (const cmd of args[0]) out[cmd] = await ask(cmd);
         return out;`,
        ['name', 'version', 'identifier', 'toolkit_version', 'bundle_type', 'app_hide'],
      );
      assert.deepEqual(answers, {
        name: 'quillon',
        version: '0.1.4',
        identifier: 'io.tarnwick.quillon',
        toolkit_version: '0.1.4',
        bundle_type: 'rejected: Command bundle_type not found',
        app_hide: 'rejected: Command plugin:app|app_hide not allowed by ACL',
      });
    });
  },

  async failed_allocation_gives_the_standard_report() {
    const run = await runDirect(requireEnv('QUILLON_FAULT_BIN'), ['out-of-memory']);
    assert.equal(run.code, null);
    assert.equal(run.signal, 'SIGABRT');
    assert.equal(run.stdout, '');
    assert.equal(run.stderr, `memory allocation of ${2 ** 46} bytes failed\n`);
  },
};
