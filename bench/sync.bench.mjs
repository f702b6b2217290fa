// Push figures in Chromium: building bookmarks.json and its base64 for 10,000 and 100,000 bookmarks,
// beside one compact JSON.stringify of the same list as the floor (goal: within 2x).
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const root = fileURLToPath(new URL('..', import.meta.url));
const RUNS = 7;

async function bundle() {
  const [output] = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: {
      write: false,
      minify: true,
      lib: { entry: 'bench/sync/entry.ts', formats: ['iife'], name: 'syncBenchBundle' },
    },
  });
  return output.output[0].code;
}

function serve(script) {
  const page = `<!doctype html><meta charset="utf-8"><title>sync bench</title><script>${script}</script>`;
  const server = createServer((_req, res) => res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(page));
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const fmt = (ms) => `${ms.toFixed(1)} ms`;

const server = await serve(await bundle());
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  // As in the browser tests: no reaching for the network.
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const run = (name, ...args) => page.evaluate(([n, a]) => window.syncBench[n](...a), [name, args]);

  console.log(`sync benchmarks in Chromium ${browser.version()}, median of ${RUNS} runs`);
  for (const n of [10_000, 100_000]) {
    const r = await run('push', n, RUNS);
    console.log(
      `push file of ${n} bookmarks (${(r.chars / 1e6).toFixed(1)} M base64 chars): ${fmt(r.file)} (${r.hasNative ? 'engine base64' : 'table base64'}); ` +
        `table base64 ${fmt(r.table)}; floor JSON.stringify ${fmt(r.floor)}; ratio ${(r.file / r.floor).toFixed(2)}x, table ${(r.table / r.floor).toFixed(2)}x`,
    );
    console.log(`  of which: indented text ${fmt(r.parts.indent)}, UTF-8 ${fmt(r.parts.utf8)}, base64 ${fmt(r.parts.base64)}`);
  }
} finally {
  await browser.close();
  server.close();
}
