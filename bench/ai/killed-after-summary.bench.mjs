// An organize run of 30,000 bookmarks in the real program (the test-only build, its AI service a
// loopback stand-in), killed the moment its summary shows: how often the next start holds a
// library older than the notice said.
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

const { readFile } = await import('node:fs/promises');
const { startProgram, tempDir, waitFor } = await import('../../tests/e2e-native/support/webdriver.mjs');
const { loopbackServer } = await import('../../tests/e2e-native/support/loopback-server.mjs');
const { seedLibrary } = await import('../../tests/e2e-native/support/library.mjs');
const { answeredPreflight, pressOrganize } = await import('../../tests/e2e-native/ai-cases.mjs');
const { FIND_STORE } = await import('../../tests/e2e-native/folder-tree-cases.mjs');

const build = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
const COUNT = 30_000;
const TRIES = Number(process.env.QUILLON_BENCH_TRIES ?? 10);
const SUMMARY = `Successfully organize folders for ${COUNT} bookmarks with AI`;
const load = () => `load average (1, 5, 15 min) on ${cpus().length} cores: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;

// The folder the stand-in gives bookmark i: every one moves.
const sorted = (i) => `Sorted / Group ${i % 10}`;
const content = JSON.stringify({ results: Array.from({ length: COUNT }, (_, i) => ({ id: `b${i}`, folder: sorted(i) })) });
const answer = JSON.stringify({ choices: [{ message: { content } }] });
const server = await loopbackServer((req, res) => {
  if (answeredPreflight(req, res)) return;
  res.writeHead(200, { 'Content-Type': 'application/json' }).end(answer);
});

const env = { QUILLON_BIN: join(build, 'src/quillon_e2e') };

// One try: seed, organize, kill at the summary; answers how many bookmarks the next start holds unmoved.
async function once() {
  const dataHome = join(await tempDir('ai-killed'), 'data');
  const program = await startProgram({ dataHome, env });
  let shownAfterMs;
  try {
    await waitFor('the page', () => program.run('return !!document.querySelector("header h1") || undefined;'), 120_000);
    await program.run('localStorage.setItem("quillon-e2e-service-origin", args[0]); await window.__QUILLON__.invoke("secret_write", { name: "quillon-api-key", value: "sk-bench" }); return true;', server.origin);
    await seedLibrary(program, COUNT);
    await pressOrganize(program);
    const started = Date.now();
    // Looked for from the page itself, so that the kill follows the notice by as little as can be.
    await program.run(
      `await new Promise((done) => {
         const look = () => [...document.querySelectorAll('[data-sonner-toast]')].some((t) => t.textContent.includes(args[0]));
         if (look()) return done();
         new MutationObserver((_, observer) => { if (look()) { observer.disconnect(); done(); } }).observe(document.body, { childList: true, subtree: true, characterData: true });
       });
       return true;`,
      SUMMARY,
    );
    shownAfterMs = Date.now() - started;
    process.kill(Number((await readFile(program.files.pid, 'utf8')).trim()), 'SIGKILL');
  } finally {
    await program.stop();
  }
  const next = await startProgram({ dataHome, env });
  try {
    await waitFor('the library to load', async () => (await next.run('return !!document.querySelector("header h1") && !document.querySelector("[data-library-loading]");')) || undefined, 120_000);
    // The library as the page read it, wherever it is kept.
    const unmoved = await next.run(
      `${FIND_STORE};
       const moved = store.bookmarks.filter((b) => b.folder === 'Sorted / Group ' + (Number(b.id.slice(1)) % 10)).length;
       return args[0] - moved;`,
      COUNT,
    );
    return { unmoved, shownAfterMs };
  } finally {
    await next.stop();
  }
}

try {
  console.log(`AI run of ${COUNT} bookmarks killed (SIGKILL) right after its summary, real program under Xvfb, ${TRIES} tries`);
  console.log(`  ${load()}`);
  let older = 0;
  for (let t = 1; t <= TRIES; t++) {
    const { unmoved, shownAfterMs } = await once();
    if (unmoved > 0) older++;
    console.log(`  try ${t}: summary ${shownAfterMs} ms after Organize; after the kill ${unmoved === 0 ? 'the organized library' : `${unmoved} bookmarks as before the run`}`);
  }
  console.log(`  ${older} of ${TRIES} starts held a library older than the notice`);
  console.log(`  ${load()}`);
} finally {
  await server.close();
}
