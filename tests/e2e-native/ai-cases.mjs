// End-to-end cases of the Settings key and an organize run in the real program.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { requireEnv, startProgram, tempDir, waitFor } from './support/webdriver.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { desktopHandlers } from './support/desktop-handlers.mjs';

const APP = 'quillon://localhost';
export const KEY = 'sk-e2e-native-0123456789';

// With several drivers starting at once on this machine, a session now and then fails to get its
// browsing context before the program has run at all; only that refusal is tried again.
async function startWithRetry(options, attempts = 3) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startProgram(options);
    } catch (error) {
      if (attempt >= attempts || !/session not created/.test(String(error))) throw error;
    }
  }
}

export async function withProgram(options, body) {
  const program = await startWithRetry(options);
  try {
    return await body(program);
  } finally {
    await program.stop();
  }
}

// Waits until the page has mounted its frame.
export const pageReady = (program) =>
  waitFor('the page', async () => ((await program.run('return !!document.querySelector("header h1");')) ? true : undefined));

// Clicks the first element matching `css` whose text is `text`, from inside the page.
export function clickText(program, css, text) {
  return waitFor(`"${text}" to click`, async () =>
    (await program.run(
      `const el = [...document.querySelectorAll(args[0])].find((e) => e.textContent.trim() === args[1]);
       if (!el || el.disabled) return false;
       el.click();
       return true;`,
      css,
      text,
    ))
      ? true
      : undefined,
  );
}

const present = (program, css) =>
  waitFor(css, async () => ((await program.run('return !!document.querySelector(args[0]);', css)) ? true : undefined));

async function openAiSettings(program) {
  await pageReady(program);
  await clickText(program, '[data-sidebar="menu-button"]', 'Settings');
  await clickText(program, '[role="tab"]', 'AI');
  await present(program, '#api-key');
}

// Lets the page's origin call the provider; answers the preflight itself, and says so.
export function answeredPreflight(req, res) {
  res.setHeader('Access-Control-Allow-Origin', APP);
  if (req.method !== 'OPTIONS') return false;
  res.setHeader('Access-Control-Allow-Headers', 'authorization, content-type');
  res.setHeader('Access-Control-Allow-Methods', 'POST');
  res.writeHead(204).end();
  return true;
}

export const ORGANIZE_LIBRARY = [
  { id: 'b1', title: 'One', url: 'https://one.test/', folder: '', tags: ['t'], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' },
  { id: 'b2', title: 'Two', url: 'https://two.test/', folder: 'Old', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '', isOrganized: true },
];

// Seeds `library` (`ORGANIZE_LIBRARY` unless given), the key and the provider (the default unless
// given) into a program whose outside services go to `origin`, then presses Organize in the AI dialog.
export async function organizeAgainst(program, origin, { library = ORGANIZE_LIBRARY, provider, beforeOrganize = async () => {} } = {}) {
  await pageReady(program);
  // Seeded only once the store has loaded and written its empty list, or that write would win.
  await waitFor('the store to load', async () =>
    (await program.run('return localStorage.getItem("quillon-bookmarks");')) === '[]' ? true : undefined,
  );
  await program.run(
    `localStorage.setItem('quillon-e2e-service-origin', args[0]);
     localStorage.setItem('quillon-bookmarks', args[1]);
     if (args[3]) localStorage.setItem('quillon-ai-provider', args[3]);
     await window.__QUILLON__.invoke('secret_write', { name: 'quillon-api-key', value: args[2] });
     return true;`,
    origin,
    typeof library === 'string' ? library : JSON.stringify(library),
    KEY,
    provider ?? '',
  );
  await program.navigate(`${APP}/`);
  await pressOrganize(program, beforeOrganize);
}

// Opens the AI dialog of the page shown and presses Organize; `beforeOrganize` runs once the dialog is open.
export async function pressOrganize(program, beforeOrganize = async () => {}) {
  await pageReady(program);
  await present(program, 'button[aria-label="AI Actions"]');
  await waitFor('the key to load', async () =>
    (await program.run('document.querySelector(\'button[aria-label="AI Actions"]\').click(); return !!document.querySelector("[data-ai-dialog]");'))
      ? true
      : undefined,
  );
  await beforeOrganize(program);
  await clickText(program, '[data-ai-dialog] button', 'Organize');
}

// Every local-storage entry as one text, to look for a trace of the key.
const storageText = (program) =>
  program.run('return Object.keys(localStorage).map((k) => k + "=" + localStorage.getItem(k)).join("\\n");');

const storedKey = (program) => program.run('return window.__QUILLON__.invoke("secret_read", { name: "quillon-api-key" });');

export const cases = {
  async settings_links_open_in_the_default_browser() {
    const browser = await desktopHandlers('settings-links', { http: 'record', https: 'record' });
    await withProgram({ dataHome: browser.dataHome, env: browser.env }, async (program) => {
      await pageReady(program);
      await clickText(program, '[data-sidebar="menu-button"]', 'Settings');
      await clickText(program, '[role="tab"]', 'General');
      await present(program, 'a[target="_blank"]');
      await program.click(await program.find('a[target="_blank"]'));
      const [repository] = await browser.opened(1);
      assert.match(repository, /^https:\/\/github\.com\/[^/]+\/[^/]+$/);
      await clickText(program, '[role="tab"]', 'About');
      await present(program, 'a[target="_blank"]');
      await program.click(await program.find('a[target="_blank"]'));
      const addresses = await browser.opened(2);
      assert.match(addresses[1], /^https:\/\//);
      assert.notEqual(addresses[1], repository);
      // The page itself stays on the app origin.
      assert.match(await program.url(), /^quillon:\/\/localhost\//);
    });
  },

  async ai_key_saved_in_settings_survives_restart() {
    const dataHome = join(await tempDir('ai-key'), 'data');
    await withProgram({ dataHome }, async (program) => {
      await openAiSettings(program);
      const field = await program.find('#api-key');
      await program.call('POST', `/element/${field}/value`, { text: `  ${KEY} ` });
      await program.click(await program.find('[data-save-key]'));
      await present(program, '[data-key-active]');
      // The write to the protected storage is not awaited by the page; let it land before quitting.
      await waitFor('the key in the protected storage', async () => ((await storedKey(program)) === KEY ? true : undefined));
      assert.ok(!(await storageText(program)).includes(KEY), 'the key reached local storage');
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      await openAiSettings(program);
      await present(program, '[data-key-active]');
      assert.equal(await program.run('return document.querySelector("#api-key").value;'), '');
      assert.ok(!(await storageText(program)).includes(KEY), 'the key reached local storage');
    });
  },

  async ai_organize_run_against_a_loopback_provider() {
    const seen = [];
    const answer = { results: [{ id: 'b1', folder: 'Dev / Tools', title: 'Renamed by the service' }] };
    const server = await loopbackServer((req, res, body) => {
      if (answeredPreflight(req, res)) return;
      seen.push({ method: req.method, url: req.url, headers: req.headers, body });
      res.setHeader('Content-Type', 'application/json');
      res.end(JSON.stringify({ choices: [{ message: { content: JSON.stringify(answer) } }] }));
    });
    const { origin } = server;
    try {
      await withProgram({ env: { QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') } }, async (program) => {
        await organizeAgainst(program, origin);
        const stored = await waitFor('the answer to be applied', async () => {
          const list = JSON.parse((await program.run('return localStorage.getItem("quillon-bookmarks");')) ?? '[]');
          return list[0]?.folder === 'Dev / Tools' ? list : undefined;
        });
        assert.deepEqual(
          stored.map((b) => [b.id, b.title, b.folder, b.tags, b.isOrganized]),
          [
            ['b1', 'Renamed by the service', 'Dev / Tools', ['t'], true],
            ['b2', 'Two', 'Old', [], true],
          ],
        );
        assert.equal(seen.length, 1);
        const [request] = seen;
        assert.equal(request.method, 'POST');
        assert.equal(request.url, '/api.deepseek.com/chat/completions');
        assert.equal(request.headers.origin, APP);
        assert.equal(request.headers.authorization, `Bearer ${KEY}`);
        assert.match(request.headers['content-type'], /^application\/json/);
        const body = JSON.parse(request.body);
        assert.equal(body.model, 'deepseek-chat');
        assert.match(body.messages[1].content, /1\. \[ID: b1\] Title: "One" \| URL: https:\/\/one\.test\/ \| Current folder: $/m);
        assert.ok(!request.body.includes(KEY), 'the key travelled in the body');
        assert.ok(!(await storageText(program)).includes(KEY), 'the key reached local storage');
      });
    } finally {
      await server.close();
    }
  },

  async ai_refusal_whose_body_breaks_off_reports_its_status() {
    // The status and headers arrive; the connection then ends in the middle of the body.
    const server = await loopbackServer((req, res) => {
      if (answeredPreflight(req, res)) return;
      res.writeHead(502, { 'Content-Type': 'application/json', 'Content-Length': '4096' });
      res.write('{"error":{"mess', () => res.socket?.destroy());
    });
    try {
      await withProgram({ env: { QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') } }, async (program) => {
        await organizeAgainst(program, server.origin);
        const shown = await waitFor('the run to report', async () => {
          const texts = await program.run(`return [...document.querySelectorAll('[data-sonner-toast][data-type="error"]')].map((t) => t.textContent);`);
          return texts.length > 0 ? texts : undefined;
        });
        assert.deepEqual(shown, ['API request failed with status 502']);
        const stored = JSON.parse(await program.run('return localStorage.getItem("quillon-bookmarks");'));
        assert.deepEqual(stored, ORGANIZE_LIBRARY);
      });
    } finally {
      await server.close();
    }
  },
};
