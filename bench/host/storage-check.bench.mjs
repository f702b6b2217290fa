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
const { waitFor, withProgram } = await import('../../tests/e2e-native/support/webdriver.mjs');
process.env.QUILLON_BIN ??= join(process.env.QUILLON_BUILD_DIR ?? join(root, 'build'), 'src/quillon');
// Bridge calls are made one after another for this long, with and without the checks.
const WINDOW_MS = Number(process.env.QUILLON_BENCH_WINDOW_MS ?? 3000);
// Local storage counts a character up to U+00FF as a byte: about all its 5 MiB.
const LIBRARY_CHARS = 5_000_000;

const figures = (ms) => {
  const sorted = [...ms].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const long = sorted.filter((t) => t > 10).length;
  return `${sorted.length} calls, median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms, ${long} over 10 ms`;
};

// In the page: a check of what it holds, by the endpoint, or by the message handler of builds
// from before the endpoint; and bridge calls one after another for `windowMs`, each timed.
const PAGE = `
  const digest = async (value) => {
    if (value === null) return null;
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
  const calls = async (windowMs) => {
    const ms = [];
    for (const end = performance.now() + windowMs; performance.now() < end; ) {
      const started = performance.now();
      await window.__QUILLON__.invoke('plugin:app|name');
      ms.push(performance.now() - started);
    }
    return ms;
  };`;

await withProgram({}, async (program) => {
  await program.run('return window.__QUILLON__.invoke("plugin:app|name");');
  // A library as the page keeps it, as large as local storage takes, read by the page at start
  // so that the page itself leaves it as it is.
  const chars = await program.run(
    `const [chars] = args;
     const list = [];
     let length = 2;
     for (let i = 0; length < chars; i++) {
       const bookmark = { id: 'b' + i, url: 'https://site' + i + '.test/' + 'p'.repeat(150), title: 'Site ' + i, folder: '',
         tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' };
       length += JSON.stringify(bookmark).length + 1;
       list.push(bookmark);
     }
     const text = JSON.stringify(list);
     localStorage.setItem('quillon-bookmarks', text);
     window.__beforeReload = true;
     location.reload();
     return text.length;`,
    LIBRARY_CHARS,
  );
  await waitFor('the page with the library', () =>
    program.run("return window.__beforeReload === undefined && document.readyState === 'complete' && window.__QUILLON__ ? true : undefined;").catch(() => undefined),
  );
  // Each step a script of its own: on a host the checks hold up, one script would outlast the
  // driver's limit.
  const inPage = (body, ...args) => program.run(`${PAGE}\n${body}`, ...args);
  const answered = await inPage(
    `const list = localStorage.getItem('quillon-bookmarks');
     window.__items = { 'quillon-bookmarks': await digest(list), 'quillon-folders': await digest(localStorage.getItem('quillon-folders')) };
     // Until the engine has the list on disk; then once more, timed, with the file as it stays.
     await check(window.__items);
     const started = performance.now();
     const answer = await check(window.__items);
     return { answer, ms: performance.now() - started };`,
  );
  const floor = await inPage('return calls(args[0]);', WINDOW_MS);
  await inPage(
    `// Never on disk as named: each check polls the file until its limit.
     const items = window.__items;
     const unkept = { ...items, 'quillon-bookmarks': { ...items['quillon-bookmarks'], sha256: '0'.repeat(64) } };
     window.__settled = [];
     for (let i = 0; i < 4; i++) check(unkept).then((a) => window.__settled.push(a), (e) => window.__settled.push(String(e)));
     await new Promise((done) => setTimeout(done, 300));
     return true;`,
  );
  const during = await inPage('return calls(args[0]);', WINDOW_MS);
  const after = await inPage("return { settled: JSON.stringify(window.__settled), stored: localStorage.getItem('quillon-bookmarks').length };");
  const result = { answer: answered.answer, answered: answered.ms, floor, during, settled: after.settled, stored: after.stored };
  console.log(`storage check, a library of ${chars} characters in local storage (${process.env.QUILLON_BIN}), load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  console.log(`  answers of the polling checks by the end: ${result.settled} (the library still stored whole: ${result.stored === chars})`);
  console.log(`  a check answered (${JSON.stringify(result.answer)}) in ${result.answered.toFixed(1)} ms`);
  console.log(`  bridge calls in turn for ${WINDOW_MS} ms, no check running (floor): ${figures(result.floor)}`);
  console.log(`  bridge calls in turn for ${WINDOW_MS} ms, four checks polling:      ${figures(result.during)}`);
});
