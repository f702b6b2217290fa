// The storage check at the largest library local storage holds (about 5 MiB): how long a bridge
// call waits while four checks poll the engine's file (each reading and digesting it every
// 100 ms, as a check whose write the engine has not committed does), beside the same call with
// no check running (the floor, same run); and how long a check takes to answer once the file
// holds the list. Medians, 95th percentiles and maxima; prints the figures and the machine load.
// Set QUILLON_BIN to measure another build.
import { spawnSync } from 'node:child_process';
import { loadavg } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}
const { withProgram } = await import('../../tests/e2e-native/support/webdriver.mjs');
process.env.QUILLON_BIN ??= join(process.env.QUILLON_BUILD_DIR ?? join(root, 'build'), 'src/quillon');
const CALLS = Number(process.env.QUILLON_BENCH_CALLS ?? 200);
// Local storage counts a character up to U+00FF as a byte: about all its 5 MiB.
const LIST_CHARS = 5_000_000;

const figures = (ms) => {
  const sorted = [...ms].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
};

// In the page: a check of what it holds, by the endpoint, or by the message handler of builds
// from before the endpoint; and `count` bridge calls one after another, each timed.
const PAGE = `
  const digest = async (value) => {
    const units = new Uint16Array(value.length);
    for (let i = 0; i < value.length; i++) units[i] = value.charCodeAt(i);
    const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', units));
    return { length: value.length, sha256: Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('') };
  };
  const check = (items) => {
    const handler = window.webkit?.messageHandlers?.quillonStorage;
    if (handler) return handler.postMessage({ items });
    return fetch('quillon-storage://localhost/', { method: 'POST', body: JSON.stringify({ items }) }).then((r) => r.json());
  };
  const calls = async (count) => {
    const ms = [];
    for (let i = 0; i < count; i++) {
      const started = performance.now();
      await window.__QUILLON__.invoke('plugin:app|name');
      ms.push(performance.now() - started);
    }
    return ms;
  };`;

await withProgram({}, async (program) => {
  await program.run('return window.__QUILLON__.invoke("plugin:app|name");');
  const result = await program.run(
    `${PAGE}
     const [chars, count] = args;
     const list = 'q'.repeat(chars);
     localStorage.setItem('quillon-bookmarks', list);
     const items = { 'quillon-bookmarks': await digest(list), 'quillon-folders': await digest(localStorage.getItem('quillon-folders')) };
     // Until the engine has the list on disk; then once more, timed, with the file as it stays.
     await check(items);
     let started = performance.now();
     const answer = await check(items);
     const answered = performance.now() - started;
     const floor = await calls(count);
     // Never on disk as named: each check polls the file until its limit.
     const unkept = { ...items, 'quillon-bookmarks': { ...items['quillon-bookmarks'], sha256: '0'.repeat(64) } };
     const polling = [0, 1, 2, 3].map(() => check(unkept).catch(() => undefined));
     await new Promise((done) => setTimeout(done, 300));
     const during = await calls(count);
     return { answer, answered, floor, during };`,
    LIST_CHARS,
    CALLS,
  );
  console.log(`storage check, list of ${LIST_CHARS} characters (${process.env.QUILLON_BIN}), load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  console.log(`  a check answered (${JSON.stringify(result.answer)}) in ${result.answered.toFixed(1)} ms`);
  console.log(`  bridge call, ${CALLS} in turn, no check running (floor): ${figures(result.floor)}`);
  console.log(`  bridge call, ${CALLS} in turn, four checks polling:      ${figures(result.during)}`);
});
