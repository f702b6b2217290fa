import type { Page, Request, Route } from 'playwright-core';

// The code-hosting service and the native secret storage as a test sees them in Chromium.

export const API = 'https://api.github.com';

export interface SeenRequest {
  method: string;
  path: string;
  authorization: string | undefined;
  body: any;
}

export interface FakeService {
  seen: SeenRequest[];
  /** Tokens the service accepts; any other is refused with "Bad credentials". */
  tokens: Set<string>;
  repos: { full_name: string; name: string; description: string | null; private: boolean }[];
  file: { text: string; sha: string } | null;
  /** Holds every reply until released, to keep a request under way. */
  hold: Promise<void> | null;
  puts(): SeenRequest[];
}

const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Access-Control-Allow-Methods': '*' };

export async function routeService(page: Page): Promise<FakeService> {
  await recordToasts(page);
  let shas = 0;
  const service: FakeService = {
    seen: [],
    tokens: new Set(['good-token']),
    repos: [
      { full_name: 'octo/bookmarks-backup', name: 'bookmarks-backup', description: 'Where my links live', private: true },
      { full_name: 'octo/dotfiles', name: 'dotfiles', description: null, private: false },
    ],
    file: null,
    hold: null,
    puts: () => service.seen.filter((r) => r.method === 'PUT'),
  };
  const reply = (route: Route, status: number, body: unknown) =>
    route.fulfill({ status, headers: { ...cors, 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  // The account picture is routed too, so nothing leaves the machine.
  await page.route('https://avatars.example/**', (route) =>
    route.fulfill({ contentType: 'image/svg+xml', body: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><rect width="1" height="1"/></svg>' }),
  );
  await page.route(`${API}/**`, async (route: Route, request: Request) => {
    if (request.method() === 'OPTIONS') return route.fulfill({ status: 204, headers: cors });
    const url = new URL(request.url());
    const seen = { method: request.method(), path: url.pathname + url.search, authorization: await request.headerValue('authorization') ?? undefined, body: request.postDataJSON() };
    service.seen.push(seen);
    if (service.hold) await service.hold;
    const token = seen.authorization?.replace(/^token /, '') ?? '';
    if (!service.tokens.has(token)) return reply(route, 401, { message: 'Bad credentials' });
    if (url.pathname === '/user') return reply(route, 200, { login: 'octo', name: 'Octo Cat', avatar_url: 'https://avatars.example/octo.png' });
    if (url.pathname === '/user/repos' && seen.method === 'GET') return reply(route, 200, service.repos);
    if (url.pathname === '/user/repos' && seen.method === 'POST') {
      const repo = { full_name: `octo/${seen.body.name}`, name: seen.body.name, description: seen.body.description, private: seen.body.private };
      service.repos.unshift(repo);
      return reply(route, 201, repo);
    }
    if (url.pathname.endsWith('/contents/bookmarks.json')) {
      if (seen.method === 'GET') {
        if (service.file === null) return reply(route, 404, { message: 'Not Found' });
        const content = Buffer.from(service.file.text, 'utf8').toString('base64').replace(/.{60}/g, '$&\n');
        return reply(route, 200, { type: 'file', sha: service.file.sha, content, encoding: 'base64', size: service.file.text.length });
      }
      service.file = { text: Buffer.from(seen.body.content, 'base64').toString('utf8'), sha: `sha-${++shas}` };
      return reply(route, 200, { content: { sha: service.file.sha } });
    }
    return reply(route, 404, { message: 'Not Found' });
  });
  return service;
}

/**
 * Stands in for the native side: secrets live in the tab's session storage, so they outlast a
 * reload as the keyring outlasts a restart, and every call is logged by command and name.
 */
export async function installSecretHost(page: Page, secrets: Record<string, string> = {}): Promise<void> {
  await page.addInitScript((initial) => {
    if (sessionStorage.getItem('e2e-secrets') === null) sessionStorage.setItem('e2e-secrets', JSON.stringify(initial));
    const load = () => JSON.parse(sessionStorage.getItem('e2e-secrets')!) as Record<string, string>;
    const log = (entry: string) => sessionStorage.setItem('e2e-secret-log', (sessionStorage.getItem('e2e-secret-log') ?? '') + entry + '\n');
    (window as any).__QUILLON__ = {
      async invoke(command: string, args: { name: string; value?: string }) {
        log(`${command} ${args.name}`);
        const secrets = load();
        if (command === 'secret_read') return secrets[args.name] ?? null;
        if (command === 'secret_write') secrets[args.name] = String(args.value);
        if (command === 'secret_remove') delete secrets[args.name];
        sessionStorage.setItem('e2e-secrets', JSON.stringify(secrets));
        return null;
      },
    };
  }, secrets);
}

export const storedSecrets = (page: Page) => page.evaluate(() => JSON.parse(sessionStorage.getItem('e2e-secrets') ?? '{}'));
export const secretLog = (page: Page) => page.evaluate(() => (sessionStorage.getItem('e2e-secret-log') ?? '').split('\n').filter(Boolean));

export const REPO_SETTING = JSON.stringify({ owner: 'octo', name: 'bookmarks-backup', fullName: 'octo/bookmarks-backup' });

export function bookmark(id: string, extra: Record<string, unknown> = {}) {
  return { id, title: `Page ${id}`, url: `https://example.com/${id}`, folder: 'Reading', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '', ...extra };
}

/** Seeds local storage from a document that runs no application, then opens the sync section. */
export async function openSyncSection(
  page: Page,
  baseUrl: string,
  items: Record<string, string> = {},
  address = '/settings#github',
  overflow: Record<string, string> = {},
): Promise<void> {
  await page.goto(baseUrl + '/icon.svg');
  await page.evaluate(async ([seed, lists]) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    if (Object.keys(lists).length === 0) return;
    // Lists too large for local storage live in IndexedDB, which the store reads more slowly.
    const db = await new Promise<IDBDatabase>((done, fail) => {
      const open = indexedDB.open('quillon', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('lists');
      open.onsuccess = () => done(open.result);
      open.onerror = () => fail(open.error);
    });
    const write = db.transaction('lists', 'readwrite');
    for (const [key, value] of Object.entries(lists)) write.objectStore('lists').put(value, key);
    await new Promise((done) => (write.oncomplete = done));
    db.close();
  }, [items, overflow] as const);
  await page.goto(baseUrl + address);
  await showSyncSection(page);
}

/** The way the app hands a token over: the token screen at the sign-in path, the token typed, "Connect". */
export async function handOverThroughTokenScreen(page: Page, baseUrl: string, token: string): Promise<void> {
  await page.goto(`${baseUrl}/api/auth/github`);
  await page.getByLabel('Token').fill(token);
  await page.getByRole('button', { name: 'Connect', exact: true }).click();
  await page.waitForURL(`${baseUrl}/`);
}

export async function showSyncSection(page: Page): Promise<void> {
  await page.locator('[data-sidebar="menu-button"]', { hasText: 'Settings' }).click();
  await page.getByRole('tab', { name: 'GitHub' }).click();
  await page.getByText('Sync to GitHub').waitFor();
}

/** Every notification text the current document has shown, kept even after it has gone. */
async function recordToasts(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const shown: string[] = [];
    (window as any).__shownToasts = shown;
    new MutationObserver(() => {
      for (const toast of document.querySelectorAll('[data-sonner-toast]')) {
        const text = toast.textContent ?? '';
        if (text !== '' && !shown.includes(text)) shown.push(text);
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}

export const toasts = (page: Page): Promise<string[]> => page.evaluate(() => [...((window as any).__shownToasts ?? [])]);

/** Lets React commit and run its effects; they run on message-channel tasks, which a paused clock leaves alone. */
export async function settle(page: Page): Promise<void> {
  await page.evaluate(async () => {
    for (let i = 0; i < 5; i++) {
      await new Promise<void>((done) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done();
        channel.port2.postMessage(null);
      });
    }
  });
}

/** Runs `fn` in the page with the live value of the sync provider, found in React's committed tree. */
export function withSync<R>(page: Page, fn: (sync: any) => R | Promise<R>): Promise<R> {
  return page.evaluate((source) => {
    const container = document.getElementById('root') as unknown as Record<string, { stateNode: { current: unknown } }>;
    const key = Object.keys(container).find((k) => k.startsWith('__reactContainer$'))!;
    type Fiber = { child: Fiber | null; sibling: Fiber | null; memoizedProps: { value?: { push?: unknown; selectedRepo?: unknown } } | null };
    const pending: Fiber[] = [container[key].stateNode.current as Fiber];
    while (pending.length > 0) {
      const fiber = pending.pop()!;
      const value = fiber.memoizedProps?.value;
      if (value !== undefined && typeof value?.push === 'function' && 'selectedRepo' in value) return (0, eval)(`(${source})`)(value);
      if (fiber.sibling) pending.push(fiber.sibling);
      if (fiber.child) pending.push(fiber.child);
    }
    throw new Error('no GitHubSyncProvider in the page');
  }, fn.toString()) as Promise<R>;
}
