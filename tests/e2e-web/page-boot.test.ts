import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';

describe('built page', () => {
  let session: Session;
  beforeAll(async () => {
    session = await openSession();
  });
  afterAll(() => session.close());

  it('boots the application into #root without errors', async () => {
    const errors: string[] = [];
    session.page.on('pageerror', (e) => errors.push(e.message));
    await session.page.goto(session.baseUrl + '/');
    await expect.poll(() => session.page.locator('#root > *').count()).toBeGreaterThan(0);
    expect(await session.page.title()).toBe('Quillon - Smart Bookmark Manager');
    expect(errors).toEqual([]);
  });
});
