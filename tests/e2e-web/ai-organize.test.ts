import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openWithLibrary, record } from './bookmarks-library';
import { DEEPSEEK, fakeProvider, libraryOf, openDialog, pressOrganize, setKey, toasts } from './ai-fake-provider';

const KEY = 'sk-test-0123456789';

describe('AI organize runs against a routed provider', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());
  beforeEach(async () => {
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  });

  async function openWithKey(bookmarks: ReturnType<typeof record>[]) {
    await openWithLibrary(page, session.baseUrl, bookmarks);
    await setKey(page, KEY);
  }

  const box = (name: string | RegExp) => page.getByRole('alertdialog').getByRole('checkbox', { name });

  it('runs a folder-only organization and applies the folders alone', async () => {
    await openWithKey([record(0, { tags: ['keep'] }), record(1), record(2, { isOrganized: true })]);
    const answer = JSON.stringify({ results: [{ id: 'id-0', folder: 'Dev / Tools' }, { id: 'id-1', folder: 'News' }] });
    const provider = await fakeProvider(page, DEEPSEEK, { answer });
    await openDialog(page);
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toContain('success: Successfully organize folders for 2 bookmarks with AI (1 already organized skipped)');

    expect(provider.requests).toHaveLength(1);
    const [request] = provider.requests;
    expect(request.url).toBe('https://api.deepseek.com/chat/completions');
    expect(request.headers.authorization).toBe(`Bearer ${KEY}`);
    expect(request.headers['content-type']).toBe('application/json');
    const body = JSON.parse(request.body);
    expect(body.model).toBe('deepseek-chat');
    expect(body.messages[1].content).toContain('1. [ID: id-0] Title: "Bookmark 0"');
    expect(body.messages[1].content).not.toContain('[ID: id-2]');

    const library = await libraryOf(page);
    expect(library.map((b) => [b.folder, b.title, b.tags, b.isOrganized ?? false])).toEqual([
      ['Dev / Tools', 'Bookmark 0', ['keep'], true],
      ['News', 'Bookmark 1', [], true],
      ['', 'Bookmark 2', [], true],
    ]);
  });

  it('renames and tags when those actions are chosen', async () => {
    await openWithKey([record(0, { folder: 'Old' }), record(1)]);
    const answer = JSON.stringify({
      results: [
        { id: 'id-0', title: 'Better "zero" | 🦊', tags: ['a-b', 'c'] },
        { id: 'id-1', title: 'Better one', tags: [] },
      ],
    });
    const provider = await fakeProvider(page, DEEPSEEK, { answer });
    await openDialog(page);
    await box('Organize into folders').click();
    await box('Rename bookmarks').click();
    await box('Add tags').click();
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toContain('success: Successfully rename bookmarks, add tags for 2 bookmarks with AI');
    const system = JSON.parse(provider.requests[0].body).messages[0].content as string;
    expect(system).toContain('fields: id (string, same as input), title (string, max 60 chars), tags (array of 2-4 lowercase strings)\n');
    await expect.poll(() => page.$$eval('[data-card-title]', (n) => n.map((e) => e.textContent))).toEqual(['Better "zero" | 🦊', 'Better one']);
    const library = await libraryOf(page);
    expect(library.map((b) => [b.folder, b.tags])).toEqual([
      ['Old', ['a-b', 'c']],
      ['', []],
    ]);
  });

  it('merges three copies of one address before asking', async () => {
    const url = 'https://same.test/';
    await openWithKey([record(0, { url }), record(1), record(2, { url }), record(3, { url }), record(4, { url: 'https://SAME.test/' })]);
    const provider = await fakeProvider(page, DEEPSEEK, { answer: '{"results":[{"id":"id-0","folder":"F"}]}' });
    await openDialog(page);
    expect(await page.getByRole('alertdialog').getByText('3 duplicates').count()).toBe(1);
    await page.getByText('Combine 3 duplicate bookmarks across 1 URLs').waitFor();
    await box(/Merge duplicate bookmarks/).click();
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toEqual([
      'success: Merged 2 duplicate bookmarks',
      'success: Successfully organize folders for 1 bookmarks with AI, 2 duplicates merged',
    ]);
    expect((await libraryOf(page)).map((b) => b.id)).toEqual(['id-0', 'id-1', 'id-4']);
    expect(JSON.parse(provider.requests[0].body).messages[1].content).not.toContain('[ID: id-2]');
  });

  it('sends nothing when everything is already organized', async () => {
    await openWithKey([record(0, { isOrganized: true }), record(1, { isOrganized: true })]);
    const provider = await fakeProvider(page, DEEPSEEK, { answer: '{}' });
    await openDialog(page);
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toEqual([
      'info: All 2 bookmarks already organized. Enable "Re-organize all" to process them again.',
    ]);
    expect(provider.requests).toHaveLength(0);
  });

  it('without a key offers the way to the AI tab of Settings', async () => {
    await openWithLibrary(page, session.baseUrl, [record(0)]);
    await page.evaluate(() => (location.hash = 'about'));
    await page.getByRole('button', { name: 'AI Actions' }).click();
    await page.getByText('AI API Key Required').waitFor();
    await page.getByRole('button', { name: 'Go to AI Settings' }).click();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    await expect.poll(() => page.getByRole('tab', { name: 'AI' }).getAttribute('aria-selected')).toBe('true');
    expect(await page.evaluate(() => location.hash)).toBe('#ai');
  });

  it.each([
    ['a refused request', { status: 401, body: '{"error":{"message":"Authentication Fails (invalid key)"}}' }, 'error: Authentication Fails (invalid key)'],
    ['a refusal without a reason', { status: 503, body: 'busy' }, 'error: API request failed with status 503'],
    ['an answer that is not JSON', { answer: 'Here you go: results!' }, /^error: .*JSON/],
    ['an answer cut short', { answer: '{"results":[{"id":"id-0","folder":"Dev' }, /^error: .*JSON/],
    ['no usable result', { answer: '{"results":[{"title":"no id"}]}' }, 'warning: No bookmarks were updated'],
    ['results that are not a list', { answer: '{"results":"none"}' }, 'warning: No bookmarks were updated'],
  ])('reports %s and changes nothing', async (_, reply, expected) => {
    const before = [record(0), record(1, { folder: 'Keep' })];
    await openWithKey(before);
    await fakeProvider(page, DEEPSEEK, reply);
    await openDialog(page);
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toEqual([expect.stringMatching(typeof expected === 'string' ? `^${escape(expected)}$` : expected)]);
    expect((await libraryOf(page)).map((b) => [b.folder, b.isOrganized ?? false])).toEqual([
      ['', false],
      ['Keep', false],
    ]);
    await page.locator('[data-organizing-progress]').waitFor({ state: 'detached' });
  });

  it('reports a refusal by its status when its body fails to read', async () => {
    const before = [record(0), record(1, { folder: 'Keep' })];
    await openWithKey(before);
    // The status and headers come, then the body breaks off: the page's fetch gives such a reply.
    await page.evaluate(() => {
      const fetchOf = window.fetch.bind(window);
      window.fetch = (input, init) => {
        if (!String(input).startsWith('https://api.deepseek.com/')) return fetchOf(input, init);
        const body = new ReadableStream({
          start(controller) {
            controller.enqueue(new TextEncoder().encode('{"error":{"mess'));
            controller.error(new TypeError('network error'));
          },
        });
        return Promise.resolve(new Response(body, { status: 502, headers: { 'Content-Type': 'application/json' } }));
      };
    });
    await openDialog(page);
    await pressOrganize(page);
    await expect.poll(() => toasts(page)).toEqual(['error: API request failed with status 502']);
    expect((await libraryOf(page)).map((b) => b.folder)).toEqual(['', 'Keep']);
  });

  it('shows the progress line and bar while the request waits', async () => {
    await openWithKey([record(0), record(1), record(2)]);
    const provider = await fakeProvider(page, DEEPSEEK, { answer: '{"results":[{"id":"id-0","folder":"F"}]}' });
    provider.hold();
    await openDialog(page);
    await pressOrganize(page);
    const progress = page.locator('[data-organizing-progress]');
    await progress.waitFor();
    expect(await progress.innerText()).toMatch(/Organizing with AI\.\.\.\s+0 of 3 \(0%\)/);
    expect(await progress.locator('.bg-primary').evaluate((bar) => (bar as HTMLElement).style.width)).toBe('0%');
    await expect.poll(() => provider.requests.length).toBe(1);
    // The dialog opened mid-run shows its own progress and refuses a second run.
    await page.getByRole('button', { name: 'AI Actions' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.locator('[data-ai-dialog-progress]').waitFor();
    expect(await dialog.getByRole('button', { name: 'Organize' }).isDisabled()).toBe(true);
    expect(await dialog.getByRole('button', { name: 'Cancel' }).isDisabled()).toBe(true);
    provider.release();
    await progress.waitFor({ state: 'detached' });
    await dialog.locator('[data-ai-dialog-progress]').waitFor({ state: 'detached' });
    expect(await dialog.getByRole('button', { name: 'Organize' }).isDisabled()).toBe(false);
    expect((await libraryOf(page))[0].folder).toBe('F');
  });
});

function escape(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}
