import type { Page } from 'playwright-core';
import { fakeProvider, DEEPSEEK } from './ai-fake-provider';
import { openFrame, sidebar, type Seed, type SeedBookmark } from './frame-helpers';
import { browserFile, chooseFile } from './import-page-helpers';
import { withStore } from './store-page';

export type Theme = 'light' | 'dark';

/** A small library with folders, subfolders, tags and one unsorted bookmark. */
export const SAMPLE: SeedBookmark[] = [
  { title: 'Design notes', url: 'https://notes.test/design', folder: 'Work', tags: ['design', 'notes'] },
  { title: 'Team board', url: 'https://board.test/', folder: 'Work/Projects', tags: ['team'] },
  { title: 'Long read', url: 'https://www.reading.test/long', folder: 'Reading', tags: ['essay', 'long', 'weekend', 'slow', 'print'] },
  { title: 'Trip plan', url: 'https://travel.test/plan', folder: 'Travel' },
  { title: 'Loose link', url: 'https://loose.test/' },
];
export const SAMPLE_FOLDERS = ['Work', 'Work/Projects', 'Reading', 'Travel', 'Empty'];

const full = (theme: Theme): Seed => ({ bookmarks: SAMPLE, folders: SAMPLE_FOLDERS, theme });

export async function goTo(page: Page, entry: 'Bookmarks' | 'Folders' | 'Import' | 'Settings'): Promise<void> {
  await sidebar(page).getByRole('button', { name: entry, exact: true }).click();
  await page.locator('header h1', { hasText: entry === 'Folders' ? 'Folder Tree' : entry }).waitFor();
}

async function openTreeWithFolders(page: Page, baseUrl: string, theme: Theme): Promise<void> {
  await openFrame(page, baseUrl, full(theme));
  await goTo(page, 'Folders');
  await page.locator('[data-folder-row="Work"]').first().waitFor();
  await page.locator('[data-folder-row="Work"] [data-folder-toggle]').first().click();
  await page.locator('[data-folder-row="Work/Projects"]').first().waitFor();
}

async function settingsTab(page: Page, baseUrl: string, theme: Theme, tab: string): Promise<void> {
  await openFrame(page, baseUrl, full(theme));
  await goTo(page, 'Settings');
  await page.getByRole('tab', { name: tab }).click();
  await page.locator('[role="tab"][aria-selected="true"]', { hasText: tab }).waitFor();
}

async function withKey(page: Page): Promise<void> {
  await withStore(page, (store) => store.setApiKey('sk-test'), null);
}

const popup = (page: Page) => page.locator('[data-open][role="dialog"], [data-open][role="alertdialog"]').first();

/** Every state of the page a user can reach, each opened from a fresh start. */
export const PAGE_STATES: { name: string; open(page: Page, baseUrl: string, theme: Theme): Promise<void> }[] = [
  { name: 'bookmarks, empty library', open: (p, u, theme) => openFrame(p, u, { theme }) },
  { name: 'bookmarks, grid', open: (p, u, t) => openFrame(p, u, full(t)) },
  {
    name: 'bookmarks, list',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'List view' }).click();
      await p.locator('[data-bookmark-card="list"]').first().waitFor();
    },
  },
  {
    name: 'bookmarks, filters with a chosen folder',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'Filters' }).click();
      await p.getByRole('button', { name: /^Work/ }).first().click();
      await p.getByText('Active:').waitFor();
    },
  },
  {
    name: 'bookmarks, export menu',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'Export', exact: true }).click();
      await p.locator('[data-export-menu]').waitFor();
    },
  },
  {
    name: 'bookmarks, AI popover without a key',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'AI Actions' }).click();
      await p.locator('[data-ai-key-required]').waitFor();
    },
  },
  {
    name: 'bookmarks, AI actions dialog',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await withKey(p);
      await p.getByRole('button', { name: 'AI Actions' }).click();
      await p.getByRole('alertdialog').waitFor();
    },
  },
  {
    name: 'bookmarks, organizing',
    async open(p, u, t) {
      const provider = await fakeProvider(p, DEEPSEEK, { answer: '{"results":[]}' });
      provider.hold();
      await openFrame(p, u, full(t));
      await withKey(p);
      await p.getByRole('button', { name: 'AI Actions' }).click();
      await p.getByRole('alertdialog').getByRole('button', { name: 'Organize' }).click();
      await p.getByText('AI Organizing...').waitFor();
    },
  },
  {
    name: 'clear all confirmation',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'Clear Bookmarks' }).click();
      await p.getByRole('alertdialog').waitFor();
    },
  },
  {
    name: 'notification shown',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.getByRole('button', { name: 'Export', exact: true }).click();
      await p.getByRole('menuitem', { name: 'Export as JSON' }).click();
      await p.locator('[data-sonner-toast]').first().waitFor();
    },
  },
  {
    name: 'sidebar collapsed, tooltip shown',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await p.keyboard.press('Control+b');
      await sidebar(p).locator('[data-state="collapsed"]').first().or(p.locator('[data-slot="sidebar"][data-state="collapsed"]')).first().waitFor();
      await sidebar(p).getByRole('button', { name: 'Folders', exact: true }).hover();
      await p.locator('[data-slot="tooltip-content"]').waitFor();
    },
  },
  { name: 'folder tree, empty library', open: async (p, u, t) => (await openFrame(p, u, { theme: t }), goTo(p, 'Folders')) },
  { name: 'folder tree, folders open', open: openTreeWithFolders },
  {
    name: 'folder tree, export all menu',
    async open(p, u, t) {
      await openTreeWithFolders(p, u, t);
      await p.getByRole('button', { name: 'Export All' }).click();
      await p.locator('[data-export-menu]').waitFor();
    },
  },
  {
    name: 'folder tree, new folder popover',
    async open(p, u, t) {
      await openTreeWithFolders(p, u, t);
      await p.getByRole('button', { name: 'New Folder' }).click();
      await popup(p).waitFor();
    },
  },
  {
    name: 'folder tree, subfolder popover',
    async open(p, u, t) {
      await openTreeWithFolders(p, u, t);
      await p.locator('[data-folder-row="Work"]').first().hover();
      await p.getByRole('button', { name: 'New subfolder in Work' }).first().click();
      await popup(p).waitFor();
    },
  },
  {
    name: 'folder tree, split view',
    async open(p, u, t) {
      await openTreeWithFolders(p, u, t);
      await p.getByRole('button', { name: 'Split View' }).click();
      await p.locator('[data-pane="b"]').waitFor();
    },
  },
  { name: 'import, upload file', open: async (p, u, t) => (await openFrame(p, u, full(t)), goTo(p, 'Import')) },
  {
    name: 'import, paste links',
    async open(p, u, t) {
      await openFrame(p, u, full(t));
      await goTo(p, 'Import');
      await p.getByRole('tab', { name: 'Paste Links' }).click();
      await p.getByRole('button', { name: 'Import Links' }).waitFor();
    },
  },
  {
    name: 'import, result',
    async open(p, u, t) {
      await openFrame(p, u, { theme: t });
      await goTo(p, 'Import');
      await chooseFile(p, 'bookmarks.html', browserFile([{ url: 'https://a.test/', title: 'A', folder: 'Work' }, { url: 'https://b.test/', title: 'B' }]));
      await p.getByRole('button', { name: 'View Your Bookmarks' }).waitFor();
    },
  },
  {
    name: 'import, error notification',
    async open(p, u, t) {
      await openFrame(p, u, { theme: t });
      await goTo(p, 'Import');
      await chooseFile(p, 'bookmarks.txt', 'not bookmarks', 'text/plain');
      await p.locator('[data-sonner-toast][data-type="error"]').waitFor();
    },
  },
  { name: 'settings, general', open: (p, u, t) => settingsTab(p, u, t, 'General') },
  { name: 'settings, AI', open: (p, u, t) => settingsTab(p, u, t, 'AI') },
  {
    name: 'settings, AI with a saved key',
    async open(p, u, t) {
      await settingsTab(p, u, t, 'AI');
      await withKey(p);
      await p.getByRole('button', { name: 'Remove API key' }).waitFor();
    },
  },
  { name: 'settings, GitHub', open: (p, u, t) => settingsTab(p, u, t, 'GitHub') },
  { name: 'settings, about', open: (p, u, t) => settingsTab(p, u, t, 'About') },
];
