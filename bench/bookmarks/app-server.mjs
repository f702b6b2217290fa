// The built page on 127.0.0.1 for the browser-side benchmarks, with a few pages of their own.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { generateLibrary } from './library.mjs';
import { installPageProbes, installProbes, storeLibrary } from './page-probes.mjs';
import { LOCAL_STORAGE_LIMIT } from './program-driver.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2' };

/** Builds the page into `outDir`; `alias` puts modules of a benchmark's own in place of the page's. */
export async function buildApp(outDir, alias = []) {
  await build({ configFile: join(root, 'vite.config.ts'), root: join(root, 'web'), logLevel: 'silent', resolve: { alias }, build: { outDir, emptyOutDir: true } });
}

/**
 * Serves `folder` as the app origin; `pages` maps a path to a document of its own, and "/__blank"
 * is an empty one, where a library is seeded with no application running. Any other path gets the page.
 */
export function serveApp(folder, extraPages = {}) {
  const pages = { '/__blank': '<!doctype html>', ...extraPages };
  const server = createServer(async (req, res) => {
    const path = new URL(req.url ?? '/', 'http://x').pathname;
    if (Object.hasOwn(pages, path)) return res.writeHead(200, { 'Content-Type': 'text/html' }).end(pages[path]);
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    try {
      if (!file.startsWith(folder)) throw new Error('outside');
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end(await readFile(join(folder, 'index.html')));
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

/** A page of the app in `context` over a generated library of `count`, with the page probes and `probes` in place before it starts. */
export async function openLibraryPage(context, base, count, probes = []) {
  const page = await context.newPage();
  await page.goto(`${base}/__blank`);
  await page.evaluate(`(${storeLibrary})({ text: JSON.stringify((${generateLibrary})(${count})), overflow: ${count > LOCAL_STORAGE_LIMIT} })`);
  for (const probe of [installProbes, installPageProbes, ...probes]) await page.addInitScript(probe);
  await page.goto(`${base}/`);
  return page;
}
