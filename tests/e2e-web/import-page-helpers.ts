import { existsSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { Page } from 'playwright-core';
import type { Bookmark } from '../../web/store';
import { openFrame, sidebar, type Seed } from './frame-helpers';

// Beside the work tree in a full checkout only; the project's own files are always there.
export const SHARED_FIXTURES = '../shared/fixtures/bookmark-files/';
export const OWN_FIXTURES = 'tests/fixtures/bookmark-files/';
export const SHARED_PRESENT = existsSync(SHARED_FIXTURES);
export const SHARED_SKIPPED = SHARED_PRESENT ? '' : ' [skipped: ../shared/fixtures is absent beside the work tree]';

/** Opens the application on a seeded library and goes to the Import page. */
export async function openImportPage(page: Page, baseUrl: string, seed: Seed = {}): Promise<void> {
  await openFrame(page, baseUrl, seed);
  await sidebar(page).getByRole('button', { name: 'Import', exact: true }).click();
  await page.getByRole('heading', { name: 'Import Bookmarks' }).waitFor();
}

export function storedBookmarks(page: Page): Promise<Bookmark[]> {
  return page.evaluate(() => JSON.parse(localStorage.getItem('quillon-bookmarks') ?? '[]'));
}

export const fileChooser = (page: Page) => page.getByLabel('Upload bookmark file');

export function chooseFile(page: Page, name: string, content: string | Buffer, mimeType = 'text/html', timeout?: number): Promise<void> {
  return fileChooser(page).setInputFiles({ name, mimeType, buffer: Buffer.from(content) }, { timeout });
}

/** Waits for a notification with exactly this text. */
export function notified(page: Page, text: string, timeout = 30_000): Promise<void> {
  return page.locator('[data-sonner-toast]', { hasText: text }).first().waitFor({ timeout });
}

/** Drops one or more files on the drop zone the way the system's drag and drop hands them over. */
export async function dropFiles(page: Page, files: { name: string; content: string }[]): Promise<void> {
  const zone = page.getByTestId('drop-zone');
  const transfer = await page.evaluateHandle((files) => {
    const data = new DataTransfer();
    for (const { name, content } of files) data.items.add(new File([content], name, { type: 'text/html' }));
    return data;
  }, files);
  await zone.dispatchEvent('dragover', { dataTransfer: transfer });
  await zone.dispatchEvent('drop', { dataTransfer: transfer });
}

export function browserFile(links: { url: string; title: string; folder?: string }[]): string {
  const lines = links.map(({ url, title, folder }) =>
    folder === undefined
      ? `<DT><A HREF="${url}" ADD_DATE="1616337559">${title}</A>`
      : `<DT><H3>${folder}</H3>\n<DL><p>\n<DT><A HREF="${url}">${title}</A>\n</DL><p>`,
  );
  return `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n${lines.join('\n')}\n</DL><p>`;
}

/** Pages to take titles from, on 127.0.0.1 only. */
export async function servePages(): Promise<{ base: string; close(): Promise<void>; userAgents: string[] }> {
  const userAgents: string[] = [];
  const open = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'user-agent' };
  const server: Server = createServer((request, response) => {
    if (request.method === 'OPTIONS') return void response.writeHead(204, open).end();
    userAgents.push(request.headers['user-agent'] ?? '');
    const html = (title: string) => `<!doctype html><html><head><title>${title}</title></head><body>x</body></html>`;
    switch (request.url) {
      case '/missing':
        return void response.writeHead(404, { ...open, 'Content-Type': 'text/html' }).end(html('Lost &amp; Found'));
      case '/private':
        return void response.writeHead(200, { 'Content-Type': 'text/html' }).end(html('Private'));
      case '/slow':
        response.writeHead(200, { ...open, 'Content-Type': 'text/html' });
        response.write('<!doctype html><html><head>');
        return void setTimeout(() => response.end('<title>Too late</title></head></html>'), 9_000);
      default:
        return void response.writeHead(200, { ...open, 'Content-Type': 'text/html' }).end(html(' Home page '));
    }
  });
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('no address');
  return {
    base: `http://127.0.0.1:${address.port}`,
    userAgents,
    close: () =>
      new Promise<void>((done) => {
        server.closeAllConnections();
        server.close(() => done());
      }),
  };
}
