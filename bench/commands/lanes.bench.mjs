// Latency of page-to-native calls in the real program, idle and with 2,000 fetch_url calls
// waiting on a server that accepts and never answers: the bridge's round trip (an app-module
// call, answered on the main thread) and secret_read (a keyring call on a worker). The floor of
// each is the engine's own round trip to the app's asset scheme, measured in the same run.
// Medians and 90th percentiles in ms; the page's clock moves in whole milliseconds.
import { spawnSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  // Needs a display and a private keyring: run again inside one.
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}
const { startProgram, waitFor } = await import('../../tests/e2e-native/support/webdriver.mjs');
const { silentServer } = await import('../../tests/e2e-native/support/loopback-server.mjs');
process.env.QUILLON_BIN ??= join(process.env.QUILLON_BUILD_DIR ?? join(root, 'build'), 'src/quillon');
const SAMPLES = Number(process.env.QUILLON_BENCH_SAMPLES ?? 40);
const FETCHES = 2000;

// Each kind of call `SAMPLES` times, one after the other, timed in the page.
const measure = (program) =>
  program.run(
    `const samples = args[0];
     const time = async (call) => {
       const out = [];
       for (let i = 0; i < samples; i++) {
         const started = performance.now();
         await call();
         out.push(performance.now() - started);
       }
       return out;
     };
     return {
       floor: await time(() => fetch('/icon.svg', { cache: 'no-store' }).then((r) => r.arrayBuffer())),
       bridge: await time(() => window.__QUILLON__.invoke('plugin:app|name')),
       secret: await time(() => window.__QUILLON__.invoke('secret_read', { name: 'quillon-api-key' })),
     };`,
    SAMPLES,
  );

const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
const figure = (xs) => `median ${quantile(xs, 0.5).toFixed(0)} ms, p90 ${quantile(xs, 0.9).toFixed(0)} ms`;

const silent = await silentServer();
const program = await startProgram();
try {
  await program.run('return window.__QUILLON__.invoke("plugin:app|name");');
  const idle = await measure(program);
  await program.run(
    `for (let i = 0; i < args[1]; i++) window.__QUILLON__.invoke('fetch_url', { url: args[0] + '/' + i }).catch(() => {});
     return true;`,
    silent.origin,
    FETCHES,
  );
  await waitFor('the fetches to reach the server', async () => (silent.accepted() >= 8 ? true : undefined));
  const busy = await measure(program);
  console.log(`page-to-native calls, ${SAMPLES} of each, in the real program`);
  for (const [label, run] of [['idle', idle], [`${FETCHES} silent fetches in flight`, busy]]) {
    console.log(`  ${label}:`);
    console.log(`    floor (asset request)         ${figure(run.floor)}`);
    console.log(`    bridge round trip (app name)  ${figure(run.bridge)}`);
    console.log(`    secret_read                   ${figure(run.secret)}`);
  }
} finally {
  await program.stop();
  await silent.close();
}
