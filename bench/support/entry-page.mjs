// A benchmark entry bundled on its own and run in headless Chromium on a page served from 127.0.0.1.
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const root = fileURLToPath(new URL('../..', import.meta.url));

/** `entry` as one script that runs on its own in a page. */
export async function bundle(entry, name) {
  const [output] = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: { write: false, minify: true, lib: { entry, formats: ['iife'], name } },
  });
  return output.output[0].code;
}

function serve(title, script) {
  const page = `<!doctype html><meta charset="utf-8"><title>${title}</title><script>${script}</script>`;
  const server = createServer((_req, res) => res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(page));
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

/**
 * Opens `entry` (which sets `window[api]`) and returns `run(name, ...args)`, calling
 * `window[api][name](...args)` in the page, the browser, and `close()`.
 */
export async function openEntryPage(entry, api) {
  const server = await serve(api, await bundle(entry, `${api}Bundle`));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    // As in the browser tests: no reaching for the network.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
  });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  return {
    browser,
    run: (name, ...args) => page.evaluate(([a, n, rest]) => window[a][n](...rest), [api, name, args]),
    async close() {
      await browser.close();
      server.close();
    },
  };
}

export const fmt = (ms) => `${ms.toFixed(1)} ms`;
