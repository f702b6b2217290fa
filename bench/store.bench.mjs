// Store figures in Chromium: loading, adding, moving folders and saving at 10,000 and 100,000 bookmarks.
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
      lib: { entry: 'bench/store/entry.ts', formats: ['iife'], name: 'storeBenchBundle' },
    },
  });
  return output.output[0].code;
}

function serve(script) {
  const page = `<!doctype html><meta charset="utf-8"><title>store bench</title><script>${script}</script>`;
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
  const run = (name, ...args) => page.evaluate(([n, a]) => window.storeBench[n](...a), [name, args]);

  console.log(`store benchmarks in Chromium ${browser.version()}, median of ${RUNS} runs`);
  for (const n of [10_000, 100_000]) {
    const r = await run('load', n, RUNS);
    console.log(
      `load ${n} stored bookmarks (${(r.chars / 1e6).toFixed(1)} M chars): ${fmt(r.load)}; bare JSON.parse ${fmt(r.parse)}; ratio ${(r.load / r.parse).toFixed(2)}x`,
    );
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('add', n, RUNS);
    console.log(`addBookmarks ${n} into ${n} (half known): ${fmt(r.ms)}`);
  }
  for (const [folders, bookmarks] of [[1_000, 10_000], [10_000, 100_000]]) {
    const r = await run('move', folders, bookmarks, RUNS);
    console.log(`moveFolder in ${folders} folders and ${bookmarks} bookmarks: ${fmt(r.ms)}`);
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('save', n, RUNS);
    console.log(
      `save ${n} bookmarks: ${fmt(r.ms)} (JSON.stringify ${fmt(r.stringify)}, kept in ${r.where}); read back at start ${fmt(r.readBack)}`,
    );
  }
} finally {
  await browser.close();
  server.close();
}
