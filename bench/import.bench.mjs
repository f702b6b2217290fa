// Speed and memory of reading browser bookmark files in Chromium: our reader beside a
// tokenise-only floor, the browser's parser alone, and a widely used npm parser.
// Run with plain node from the work tree's root; only a blank local page is used.
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import { chromium } from 'playwright-core';
import { bundlePageScript } from './import/bundle-page.mjs';

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--js-flags=--expose-gc'];
const SIZES = [10_000, 50_000, 100_000];
const CONTENDERS = ['floor', 'DOMParser alone', 'parseHtmlBookmarks', 'node-bookmarks-parser'];
const RUNS = 5;
const FIXTURES = '../shared/fixtures/bookmark-files/';

async function rendererKiB(browser, field) {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  let total = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    const status = await readFile(`/proc/${id}/status`, 'utf8').catch(() => '');
    total += Number(new RegExp(`${field}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
  }
  return total;
}

async function openPage(script) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  const page = await browser.newPage();
  await page.setContent('<!doctype html><title>bench</title>');
  await page.addScriptTag({ content: script });
  return { browser, page };
}

// One fresh browser per contender and size, so that its peak resident memory is its own.
async function measure(script, size, contender) {
  const { browser, page } = await openPage(script);
  try {
    const { bytes, result } = await page.evaluate(
      ([size, name]) => {
        window.benchText = window.bench.generateBookmarkFile(size);
        return { bytes: window.benchText.length, result: window.bench.contenders[name](window.benchText) };
      },
      [size, contender],
    );
    await page.evaluate(() => window.gc());
    const rssBefore = await rendererKiB(browser, 'VmRSS');
    const times = await page.evaluate(
      ([name, runs]) => {
        const out = [];
        for (let i = 0; i < runs; i++) {
          const start = performance.now();
          window.bench.contenders[name](window.benchText);
          out.push(performance.now() - start);
          window.gc();
        }
        return out;
      },
      [contender, RUNS],
    );
    const peak = await rendererKiB(browser, 'VmHWM');
    times.sort((a, b) => a - b);
    return { bytes, result, median: times[Math.floor(times.length / 2)], best: times[0], rssBefore, peak };
  } finally {
    await browser.close();
  }
}

async function compareOnFixtures(script) {
  const { browser, page } = await openPage(script);
  const rows = [];
  try {
    for (const dir of await readdir(FIXTURES, { withFileTypes: true })) {
      if (!dir.isDirectory()) continue;
      for (const name of (await readdir(FIXTURES + dir.name)).filter((n) => /\.html?$/.test(n)).sort()) {
        const text = new TextDecoder().decode(await readFile(`${FIXTURES}${dir.name}/${name}`));
        const { ours, theirs } = await page.evaluate((text) => ({ ours: window.bench.ours(text), theirs: window.bench.npmLinks(text) }), text);
        const same = ours.length === theirs.length && ours.every((line, i) => line === theirs[i]);
        rows.push({ file: `${dir.name}/${name}`, ours: ours.length, npm: theirs.length, identical: same });
      }
    }
  } finally {
    await browser.close();
  }
  return rows;
}

const script = await bundlePageScript('bench/import/page-entry.ts');
console.log(`Chromium, median of ${RUNS} runs after one warm-up; memory = renderer resident KiB`);
for (const size of SIZES) {
  const table = [];
  for (const contender of CONTENDERS) {
    const m = await measure(script, size, contender);
    table.push({
      links: size,
      contender,
      'file MB': (m.bytes / 1e6).toFixed(1),
      'median ms': m.median.toFixed(1),
      'best ms': m.best.toFixed(1),
      'MB/s': (m.bytes / 1e6 / (m.median / 1000)).toFixed(0),
      'RSS before KiB': m.rssBefore,
      'peak KiB': m.peak,
      result: m.result,
    });
  }
  const floor = Number(table[0]['median ms']);
  const ours = Number(table[2]['median ms']);
  const npm = Number(table[3]['median ms']);
  console.table(table);
  console.log(`${size} links: parseHtmlBookmarks = ${(ours / floor).toFixed(2)}x the tokenise floor, ${(ours / Number(table[1]['median ms'])).toFixed(2)}x the browser parser alone, ${(npm / ours).toFixed(2)}x faster than node-bookmarks-parser`);
}
console.log('Shared fixtures: links found (url, title, folder path), ours against node-bookmarks-parser');
// The shared files sit beside the work tree in a full checkout only.
if (existsSync(FIXTURES)) console.table(await compareOnFixtures(script));
else console.log(`skipped the comparison on shared files: ${FIXTURES} is absent`);
