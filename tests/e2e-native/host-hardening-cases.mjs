// End-to-end cases of the host's defences against a hostile page, and of the app module's answers.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

import { requireEnv, runDirect, startProgram } from './support/webdriver.mjs';
import { loopbackServer } from './support/loopback-server.mjs';

const LOOK_ALIKE = 'quillon://local%68ost/';
const LINES = new Set([
  'refused a page-to-native call that carried a wrong invoke key',
  'refused a request to the call scheme that held no page-to-native call',
]);

async function withProgram(body) {
  const program = await startProgram();
  try {
    return await body(program);
  } finally {
    await program.stop();
  }
}

async function residentKb(program) {
  const pid = (await readFile(program.files.pid, 'utf8')).trim();
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmRSS:\s+(\d+) kB$/m)[1]);
}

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
        const answers = await program.run(
          `const ask = (cmd, args) => window.__QUILLON__.invoke(cmd, args).then((v) => ['resolved', v], (e) => e);
           return [await ask('secret_read', { name: 'quillon-api-key' }),
                   await ask('fetch_url', { url: args[0] + '/from-look-alike' }),
                   await ask('plugin:app|identifier')];`,
          target,
        );
        assert.deepEqual(answers, [
          'Command secret_read not allowed by ACL',
          'Command fetch_url not allowed by ACL',
          'Command plugin:app|identifier not allowed by ACL',
        ]);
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
