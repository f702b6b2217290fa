import { readdir, readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { openFrame } from './frame-helpers';
import { TEST_SERVICE_ORIGIN_KEY } from '../../web/service-addresses';

const dist = process.env.QUILLON_DIST ?? 'dist';

describe('built asset set and page document', () => {
  it('holds the page, one script, one stylesheet, the five faces and two images', async () => {
    const root = (await readdir(dist)).sort();
    const assets = (await readdir(`${dist}/assets`)).sort();
    expect(root.filter((f) => f !== 'assets')).toHaveLength(3);
    expect(root).toContain('index.html');
    expect(root).toContain('icon.svg');
    expect(root.filter((f) => f.endsWith('.svg'))).toHaveLength(2);
    expect(assets.filter((f) => /^index-[\w-]{8}\.js$/.test(f))).toHaveLength(1);
    expect(assets.filter((f) => /^index-[\w-]{8}\.css$/.test(f))).toHaveLength(1);
    expect(assets.filter((f) => f.endsWith('.woff2')).map((f) => f.replace(/-[\w-]{8}\.woff2$/, ''))).toEqual([
      'geist-cyrillic-ext-wght-normal',
      'geist-cyrillic-wght-normal',
      'geist-latin-ext-wght-normal',
      'geist-latin-wght-normal',
      'geist-vietnamese-wght-normal',
    ]);
    expect(assets).toHaveLength(7);
  });

  it('ships no way to send outside requests elsewhere: the test-only redirect is compiled out', async () => {
    const [script] = (await readdir(`${dist}/assets`)).filter((f) => f.endsWith('.js'));
    const text = await readFile(`${dist}/assets/${script}`, 'utf8');
    expect(text).not.toContain(TEST_SERVICE_ORIGIN_KEY);
  });

  it('has the head in its order and an empty root', async () => {
    const html = await readFile(`${dist}/index.html`, 'utf8');
    const order = [
      '<!doctype html>',
      '<html lang="en">',
      '<meta charset="UTF-8" />',
      '<link rel="icon" type="image/svg+xml" href="/icon.svg" />',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0" />',
      '<title>Quillon - Smart Bookmark Manager</title>',
      '<script type="module" crossorigin src="/assets/index-',
      '<link rel="stylesheet" crossorigin href="/assets/index-',
      '<div id="root"></div>',
    ].map((part) => html.indexOf(part));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
  });

  it('asks early for the one face the first frame needs, and only for it', async () => {
    const html = await readFile(`${dist}/index.html`, 'utf8');
    const latin = (await readdir(`${dist}/assets`)).find((f) => f.startsWith('geist-latin-wght-normal-'));
    const head = html.slice(0, html.indexOf('</head>'));
    expect(head.match(/<link rel="preload"[^>]*>/g)).toEqual([
      `<link rel="preload" href="/assets/${latin}" as="font" type="font/woff2" crossorigin>`,
    ]);
  });
});

describe('stylesheet in the page', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 800 } });
    await openFrame(session.page, session.baseUrl, { theme: 'light' });
  });
  afterAll(() => session.close());

  it('declares five swap faces of Geist Variable with their ranges', async () => {
    const faces = await session.page.evaluate(() => {
      const found: { family: string; weight: string; display: string; range: string }[] = [];
      document.fonts.forEach((f) => found.push({ family: f.family, weight: f.weight, display: f.display, range: f.unicodeRange }));
      return found;
    });
    expect(faces).toHaveLength(5);
    for (const face of faces) {
      expect(face).toMatchObject({ family: 'Geist Variable', weight: '100 900', display: 'swap' });
    }
    expect(faces[0].range).toContain('U+460-52F');
    expect(faces[4].range).toContain('U+0-FF');
  });

  it.each([
    ['""', 'enter'],
    ['"true"', 'enter'],
    ['"false"', 'none'],
  ])('data-open=%s on an element marked to animate in runs %s', async (value, animation) => {
    const name = await session.page.evaluate((value) => {
      const box = document.createElement('div');
      box.className = 'data-open:animate-in';
      box.setAttribute('data-open', JSON.parse(value));
      document.body.append(box);
      const result = getComputedStyle(box).animationName;
      box.remove();
      return result;
    }, value);
    expect(name).toBe(animation);
  });

  it('uses Geist for the page and the light tokens without a theme class', async () => {
    const look = await session.page.evaluate(() => {
      document.documentElement.classList.remove('light', 'dark');
      const style = getComputedStyle(document.body);
      return { font: getComputedStyle(document.documentElement).fontFamily, background: style.backgroundColor };
    });
    expect(look.font).toBe('"Geist Variable", sans-serif');
    expect(look.background).toMatch(/^(oklch\(1 0 0\)|rgb\(255, 255, 255\))$/);
  });
});
