import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openWithLibrary, record } from './bookmarks-library';
import { withStore } from './store-page';

interface Running {
  name: string;
  duration: number;
  delay: number;
  easing: string;
  iterations: number;
  state: string;
}

// The CSS animations each part of a sparkle runs, star first, then the two dots.
function sparkleAnimations(page: Page, selector: string): Promise<Running[][]> {
  return page.locator(selector).first().evaluate((svg) =>
    [...svg.children].map((part) =>
      part.getAnimations().map((animation) => {
        const timing = animation.effect!.getComputedTiming();
        return {
          name: (animation as CSSAnimation).animationName,
          duration: Number(timing.duration),
          delay: timing.delay ?? 0,
          easing: getComputedStyle(part).animationTimingFunction,
          iterations: Number(timing.iterations),
          state: animation.playState,
        };
      }),
    ),
  );
}

describe('organizing sparkle', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());

  it('turns and grows the star over 3 s and blinks the dots over 2 s, one after the other', async () => {
    await openWithLibrary(page, session.baseUrl, [record(0)]);
    await withStore(page, (store) => store.setIsOrganizing(true), null);
    const inProgress = '[data-organizing-progress] [data-organizing-sparkle]';
    await page.locator(inProgress).waitFor();
    const [star, first, second] = await sparkleAnimations(page, inProgress);
    const easeInOut = 'ease-in-out, ease-in-out';
    expect(star.map(({ name, duration, iterations, state }) => [name, duration, iterations, state])).toEqual([
      ['organizing-sparkle-turn', 3000, Infinity, 'running'],
      ['organizing-sparkle-grow', 3000, Infinity, 'running'],
    ]);
    expect(star[0].easing).toBe(easeInOut);
    expect([first, second].map((dot) => dot.map(({ name, duration, delay, iterations }) => [name, duration, delay, iterations]))).toEqual([
      [['organizing-sparkle-blink', 2000, 500, Infinity]],
      [['organizing-sparkle-blink', 2000, 1000, Infinity]],
    ]);
    // Every part turns and grows about its own centre: the star spans 15 units, a dot 2.
    const origins = await page.locator(inProgress).first().evaluate((svg) =>
      [...svg.children].map((part) => [getComputedStyle(part).transformBox, getComputedStyle(part).transformOrigin]),
    );
    expect(origins).toEqual([
      ['fill-box', '7.5px 7.5px'],
      ['fill-box', '1px 1px'],
      ['fill-box', '1px 1px'],
    ]);
    // The sidebar's notice shows the same moving sparkle.
    const inSidebar = await sparkleAnimations(page, '[data-sidebar="sidebar"] [data-organizing-sparkle]');
    expect(inSidebar.map((part) => part.length)).toEqual([2, 1, 1]);
    await withStore(page, (store) => store.setIsOrganizing(false), null);
    await page.locator(inProgress).waitFor({ state: 'detached' });
  });
});
