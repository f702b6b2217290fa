import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './support/browser';
import { openWithLibrary, record } from './bookmarks-library';
import { libraryOf, toasts } from './ai-fake-provider';
import { withStore } from './store-page';

describe('Settings page', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
  });
  afterAll(() => session.close());

  const tab = (name: string) => page.getByRole('tab', { name });
  const selectedTab = () => page.locator('[role="tab"][aria-selected="true"]').getAttribute('data-tab');
  const keyField = () => page.locator('#api-key');
  const saveButton = () => page.locator('[data-save-key]');

  async function openSettings(fragment = '', bookmarks = [record(0)]) {
    await openWithLibrary(page, session.baseUrl, bookmarks);
    if (fragment !== '') await page.evaluate((f) => (location.hash = f), fragment);
    await goTo('Settings');
    await page.locator('[data-settings-tabs][data-ready="true"]').waitFor();
  }

  async function goTo(route: 'Bookmarks' | 'Settings') {
    await page.locator('[data-sidebar="menu-button"]', { hasText: route }).click();
    await page.getByRole('heading', { level: 1, name: route }).waitFor();
  }

  it.each([
    ['#  AI ', 'ai'],
    ['#GitHub', 'github'],
    ['#github_token=abc', 'general'],
    ['', 'general'],
  ])('opens on the tab of the fragment %j', async (fragment, id) => {
    await openSettings(fragment);
    expect(await selectedTab()).toBe(id);
  });

  it('sets the fragment on a press, as a new history entry, and follows it back', async () => {
    await openSettings();
    await tab('About').click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#about');
    await page.getByText('How AI Organization Works').waitFor();
    await tab('AI').click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#ai');
    await page.goBack();
    await expect.poll(selectedTab).toBe('about');
    // Left and opened again, the page comes back on the last tab.
    await goTo('Bookmarks');
    await goTo('Settings');
    await expect.poll(selectedTab).toBe('about');
  });

  it('offers no model for DeepSeek and only the chosen provider\'s models otherwise', async () => {
    await openSettings('ai');
    expect(await page.locator('[data-provider="deepseek"]').getAttribute('aria-checked')).toBe('true');
    expect(await page.locator('#ai-model').count()).toBe(0);
    await page.locator('[data-provider="groq"]').click();
    const options = await page.locator('#ai-model option').allTextContents();
    expect(options).toEqual(['Llama 3.3 70B Versatile', 'Llama 3.1 8B Preview (Fast)', 'Mixtral 8x7B']);
    expect(await page.evaluate(() => [localStorage.getItem('quillon-ai-provider'), localStorage.getItem('quillon-ai-model')])).toEqual([
      'groq',
      'llama-3.3-70b-versatile',
    ]);
    await page.locator('#ai-model').selectOption('mixtral-8x7b');
    await expect.poll(() => page.evaluate(() => localStorage.getItem('quillon-ai-model'))).toBe('mixtral-8x7b');
    // Pressing the chosen card again brings back its default model.
    await page.locator('[data-provider="groq"]').click();
    await expect.poll(() => page.locator('#ai-model').inputValue()).toBe('llama-3.3-70b-versatile');
    expect(await page.getByText('Groq API Key').count()).toBe(1);
    expect(await keyField().getAttribute('placeholder')).toBe('Enter your Groq API key');
  });

  it('keeps Save disabled on blanks and saves a typed key trimmed, never showing it again', async () => {
    await openSettings('ai');
    expect(await saveButton().isDisabled()).toBe(true);
    await keyField().pressSequentially('   ');
    expect(await saveButton().isDisabled()).toBe(true);
    await keyField().fill('');
    await keyField().pressSequentially('  sk-typed-KEY-42 ');
    expect(await keyField().getAttribute('type')).toBe('password');
    await page.getByRole('button', { name: 'Show API key' }).click();
    expect(await keyField().getAttribute('type')).toBe('text');
    await page.getByRole('button', { name: 'Hide API key' }).click();
    await saveButton().click();
    await expect.poll(() => saveButton().innerText()).toBe('Saved');
    expect(await saveButton().isDisabled()).toBe(true);
    await expect.poll(() => toasts(page)).toEqual(['success: DeepSeek API key saved successfully']);
    expect(await withStore(page, (store) => store.apiKey, null)).toBe('sk-typed-KEY-42');
    await page.locator('[data-key-active]').waitFor();
    // The flag clears by itself after a while.
    await expect.poll(() => saveButton().innerText()).toBe('Save');

    await goTo('Bookmarks');
    await goTo('Settings');
    expect(await keyField().inputValue()).toBe('');
    await page.locator('[data-key-active]').waitFor();
    const stored = await page.evaluate(() => Object.keys(localStorage).map((k) => k + '=' + localStorage.getItem(k)).join('\n'));
    expect(stored).not.toContain('sk-typed-KEY-42');

    await page.getByRole('button', { name: 'Remove API key' }).click();
    await expect.poll(() => toasts(page)).toContain('success: API key removed');
    await page.locator('[data-key-active]').waitFor({ state: 'detached' });
    expect(await withStore(page, (store) => store.apiKey, null)).toBe('');
  });

  it('clears the whole library at once from the Danger Zone, and is disabled when empty', async () => {
    await openSettings('general', [record(0, { folder: 'A' }), record(1)]);
    await page.getByText('Permanently remove all 2 imported bookmarks').waitFor();
    const clear = page.getByRole('button', { name: 'Clear All' });
    await clear.click();
    await expect.poll(() => toasts(page)).toEqual(['success: All bookmarks cleared']);
    expect(await libraryOf(page)).toEqual([]);
    expect(await withStore(page, (store) => store.folders, null)).toEqual([]);
    await page.getByText('Permanently remove all 0 imported bookmarks').waitFor();
    expect(await clear.isDisabled()).toBe(true);
  });

  it('links the source repository and the maker in new windows without opener', async () => {
    await openSettings('general');
    const star = page.getByRole('link', { name: 'Star us on GitHub' });
    expect(await star.getAttribute('target')).toBe('_blank');
    expect(await star.getAttribute('rel')).toBe('noopener noreferrer');
    expect(await star.getAttribute('href')).toMatch(/^https:\/\/github\.com\//);
    await tab('About').click();
    const maker = page.getByRole('link', { name: 'Tarnwick Software' });
    expect(await maker.getAttribute('target')).toBe('_blank');
    expect(await maker.getAttribute('rel')).toBe('noopener noreferrer');
  });
});

describe('Settings page key entry, on a held clock', () => {
  let session: Session;
  let page: Page;
  beforeAll(async () => {
    session = await openSession();
    page = session.page;
    await page.clock.install({ time: new Date('2026-03-01T10:00:00Z') });
  });
  afterAll(() => session.close());

  const keyField = () => page.locator('#api-key');
  const saveButton = () => page.locator('[data-save-key]');

  async function openAiTab() {
    await page.clock.resume();
    await openWithLibrary(page, session.baseUrl, [record(0)]);
    await page.evaluate(() => (location.hash = 'ai'));
    await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
    await page.locator('[data-settings-tabs][data-ready="true"]').waitFor();
    await keyField().waitFor();
    // From here the page's time moves only when the case moves it.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  }

  async function switchAway() {
    await page.getByRole('tab', { name: 'General' }).click();
    await keyField().waitFor({ state: 'detached' });
    await page.getByRole('tab', { name: 'AI' }).click();
    await keyField().waitFor();
  }

  it('keeps a typed key, its shown state and "Saved" across a switch of tab', async () => {
    await openAiTab();
    await keyField().fill('sk-half-typed');
    await page.getByRole('button', { name: 'Show API key' }).click();
    await switchAway();
    expect(await keyField().inputValue()).toBe('sk-half-typed');
    expect(await keyField().getAttribute('type')).toBe('text');
    await saveButton().click();
    await expect.poll(() => saveButton().innerText()).toBe('Saved');
    await switchAway();
    expect(await saveButton().innerText()).toBe('Saved');
    await page.clock.runFor(3000);
    await expect.poll(() => saveButton().innerText()).toBe('Save');
  });

  it('shows "Saved" for 3000 ms after the last Save, whatever an earlier Save set', async () => {
    await openAiTab();
    await keyField().fill('sk-first');
    await saveButton().click();
    await expect.poll(() => saveButton().innerText()).toBe('Saved');
    await page.clock.runFor(2000);
    await keyField().fill('sk-second');
    await saveButton().click();
    await expect.poll(() => saveButton().innerText()).toBe('Saved');
    // The first Save's time is up; the second's is not.
    await page.clock.runFor(1500);
    expect(await saveButton().innerText()).toBe('Saved');
    await page.clock.runFor(1499);
    expect(await saveButton().innerText()).toBe('Saved');
    await page.clock.runFor(1);
    await expect.poll(() => saveButton().innerText()).toBe('Save');
    expect(await withStore(page, (store) => store.apiKey, null)).toBe('sk-second');
  });
});
