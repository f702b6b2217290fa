// AI organizer figures in Chromium: request size and build time, and applying results, each beside its floor.
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const root = fileURLToPath(new URL('..', import.meta.url));
// Small cases take a few ms: more rounds keep the median steady on a busy machine.
const runsFor = (n) => (n <= 1_000 ? 51 : n <= 10_000 ? 15 : 7);

async function bundle() {
  const [output] = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: {
      write: false,
      minify: true,
      lib: { entry: 'bench/ai/entry.ts', formats: ['iife'], name: 'aiBenchBundle' },
    },
  });
  return output.output[0].code;
}

function serve(script) {
  const page = `<!doctype html><meta charset="utf-8"><title>ai bench</title><script>${script}</script>`;
  const server = createServer((_req, res) => res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(page));
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const fmt = (ms) => `${ms.toFixed(1)} ms`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

const server = await serve(await bundle());
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const run = (name, ...args) => page.evaluate(([n, a]) => window.aiBench[n](...a), [name, args]);

  console.log(`AI organizer benchmarks in Chromium ${browser.version()}, median of 51 / 15 / 7 runs for 1,000 / 10,000 / 100,000`);
  for (const n of [1_000, 10_000, 100_000]) {
    const r = await run('build', n, runsFor(n));
    console.log(
      `request for ${n} bookmarks: body ${mb(r.bodyBytes)} (the same fields as JSON ${mb(r.floorBytes)}); build ${fmt(r.ms)}; floor one JSON.stringify of those fields ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x`,
    );
  }
  for (const n of [10_000, 100_000]) {
    const r = await run('apply', n, runsFor(n));
    console.log(
      `apply ${n} results: ${fmt(r.ms)}; floor JSON.parse of the answer + one copying pass over the library ${fmt(r.floor)}; ratio ${(r.ms / r.floor).toFixed(2)}x`,
    );
  }
} finally {
  await browser.close();
  server.close();
}
