import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { screenshot } from './frame-helpers';
import { paintedColours, type Clip } from './painted-colours';
import { browserFile, chooseFile, notified, openImportPage } from './import-page-helpers';

// The strip between two parts of a card. Its left half only: notifications open at the right.
async function stripBetween(card: Locator, above: Locator, below: Locator) {
  const [c, a, b] = await Promise.all([card.boundingBox(), above.boundingBox(), below.boundingBox()]);
  if (!c || !a || !b) throw new Error('a part of the card is not shown');
  const top = a.y + a.height;
  return { x: c.x + 2, y: top, width: c.width / 2 - 2, height: b.y - top };
}

// A field's small shadow may reach this far past its box.
const SHADOW = 3;

// Colours drawn in a clip of the screen: a strip of empty card holds one.
const coloursIn = async (page: Page, clip: Clip) => (await paintedColours(page, clip)).length;

type Opener = (page: Page) => Promise<Locator>;

const openLinksCard: Opener = async (page) => {
  await page.getByRole('tab', { name: 'Paste Links' }).click();
  return page.locator('textarea').locator('xpath=..');
};

const openHowToCard: Opener = async (page) => page.getByRole('heading', { name: /How to export/i }).locator('xpath=..');

const openResultCard: Opener = async (page) => {
  await chooseFile(page, 'bookmarks.html', browserFile([{ url: 'https://example.test/a', title: 'A', folder: 'Work' }]));
  await notified(page, 'Successfully imported 1 bookmarks');
  return page.getByTestId('file-result');
};

describe('cards space their parts by the gap they are given', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession({ viewport: { width: 1200, height: 900 } });
  });
  afterAll(() => session.close());

  it.each<[string, number, Opener]>([
    ['pasted links card', 16, openLinksCard],
    ['how-to card', 12, openHowToCard],
    ['import result card', 16, openResultCard],
  ])('%s: %i px of empty card between its parts', async (name, gap, open) => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl, { theme: 'light' });
    const card = await open(page);
    await card.scrollIntoViewIfNeeded();
    await screenshot(page, `card-gaps-${name.replaceAll(' ', '-')}`);
    const parts = card.locator(':scope > *');
    const count = await parts.count();
    expect(count).toBeGreaterThan(1);
    for (let i = 0; i + 1 < count; i += 1) {
      const strip = await stripBetween(card, parts.nth(i), parts.nth(i + 1));
      expect(strip.height, `space below part ${i + 1}`).toBeGreaterThanOrEqual(gap - 0.5);
      // Nothing of either part reaches into the space between them.
      expect(await coloursIn(page, { ...strip, y: strip.y + SHADOW, height: strip.height - 2 * SHADOW }), `colours below part ${i + 1}`).toBe(1);
    }
  });
});
