import type { Page, Request, Route } from 'playwright-core';
import { withStore } from './store-page';

export interface FakeReply {
  status?: number;
  /** The whole body as sent; `answer` wraps an answer text in a chat-completion reply instead. */
  body?: string;
  answer?: string;
}

export interface FakeProvider {
  /** The requests that reached the service (preflights left out). */
  requests: { url: string; headers: Record<string, string>; body: string }[];
  /** Answers held back until `release` is called. */
  hold(): void;
  release(): void;
}

const CORS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Headers': '*',
  'Access-Control-Allow-Methods': 'POST, OPTIONS',
};

/** Answers one provider's endpoint by request routing, so nothing leaves the machine. */
export async function fakeProvider(page: Page, pattern: string, reply: FakeReply): Promise<FakeProvider> {
  const requests: FakeProvider['requests'] = [];
  let gate: Promise<void> = Promise.resolve();
  let open = () => {};
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await page.route(pattern, async (route: Route, request: Request) => {
    if (request.method() === 'OPTIONS') return route.fulfill({ status: 204, headers: CORS });
    requests.push({ url: request.url(), headers: await request.allHeaders(), body: request.postData() ?? '' });
    await gate;
    const body = reply.body ?? JSON.stringify({ choices: [{ message: { content: reply.answer ?? '' } }] });
    await route.fulfill({ status: reply.status ?? 200, contentType: 'application/json', headers: CORS, body });
  });
  return {
    requests,
    hold() {
      gate = new Promise((done) => (open = done));
    },
    release: () => open(),
  };
}

export const DEEPSEEK = 'https://api.deepseek.com/**';

export function setKey(page: Page, key: string): Promise<void> {
  return withStore(page, (store, k) => store.setApiKey(k), key);
}

export function libraryOf(page: Page): Promise<{ id: string; title: string; url: string; folder: string; tags: string[]; isOrganized?: boolean }[]> {
  return withStore(page, (store) => store.bookmarks, null);
}

/** Every notification on screen, oldest first, as "type: text". */
export function toasts(page: Page): Promise<string[]> {
  return page.$$eval('[data-sonner-toast]', (nodes) =>
    nodes.reverse().map((n) => `${n.getAttribute('data-type')}: ${n.querySelector('[data-title]')?.textContent ?? ''}`),
  );
}

export async function openDialog(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'AI Actions' }).click();
  await page.getByRole('alertdialog').waitFor();
}

export async function pressOrganize(page: Page): Promise<void> {
  await page.getByRole('alertdialog').getByRole('button', { name: 'Organize' }).click();
  await page.getByRole('alertdialog').waitFor({ state: 'detached' });
}
