// AI apply and merging copies in the real program (WebKitGTK under Xvfb, driven through
// WebDriver), each beside its floor measured in the same run: the same entry as in Chromium.
import { spawnSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  // Needs a display and a private session: run again inside one.
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const { startProgram, waitFor } = await import('../../tests/e2e-native/support/webdriver.mjs');
const { bundle, fmt } = await import('../support/entry-page.mjs');

const build = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
const runsFor = (n) => (n <= 10_000 ? 15 : 7);
const load = () => `load average (1, 5, 15 min) on ${cpus().length} cores: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;

const program = await startProgram({ env: { QUILLON_BIN: join(build, 'src/quillon') } });
try {
  await waitFor('the page', () => program.run('return document.readyState === "complete" && document.querySelector("h1") !== null;').then((ok) => ok || undefined), 120_000);
  await program.run('(0, eval)(args[0]); return true;', await bundle('bench/ai/entry.ts', 'aiBenchBundle'));
  const version = await program.run('return navigator.userAgent.match(/AppleWebKit\\/[\\d.]+/)?.[0] ?? navigator.userAgent;');
  console.log(`AI apply and merge in the real program (${version}, Xvfb), medians of 15 / 7 runs for 10,000 / 100,000`);
  console.log(`  ${load()}`);
  for (const n of [10_000, 100_000]) {
    const r = await program.run('return window.aiBench.apply(args[0], args[1]);', n, runsFor(n));
    console.log(`  apply ${n} results: ${fmt(r.ms)}; floor JSON.parse of the answer + one copying pass over the library ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x`);
  }
  for (const copies of [1_000, 10_000]) {
    const r = await program.run('return window.aiBench.merge(args[0], args[1], args[2]);', 100_000, copies, runsFor(100_000));
    console.log(`  merge ${r.copies} copies out of 100000: store update ${fmt(r.ms)}; floor one pass over the list ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x; with finding the copies ${fmt(r.whole)}`);
  }
  console.log(`  ${load()}`);
  await program.closeWindow();
  await program.exitStatus();
} finally {
  await program.stop();
}
