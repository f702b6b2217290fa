// Repository sync in the real program: the test-only build with its code-hosting service pointed
// at a loopback stand-in, and the token in the session's keyring.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { requireEnv, startProgram, tempDir, waitFor } from './support/webdriver.mjs';
import { putLibrary } from './support/library.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { dropAddress } from './host-hardening-cases.mjs';
import { waitForToast } from './lifecycle-cases.mjs';

const APP = 'quillon://localhost';
const TOKEN = 'loopback-token-7f3a';
export const REPO = { owner: 'octo', name: 'links', fullName: 'octo/links' };
const LIBRARY = [
  { id: 'n1', title: 'Café “Ünïcode” — 東京 🚇', url: 'https://café.example/', folder: 'Lecture / Français', tags: ['ü'], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' },
  { id: 'n2', title: 'Plain', url: 'https://plain.example/', folder: '', tags: [], addedAt: '2026-01-02T00:00:00.000Z', favicon: '', isOrganized: true },
];

// The service as the page reaches it through the test-only build: /<host>/<path>, CORS answered here;
// `file` is the repository's bookmarks file to begin with ({ content, sha }), none when null;
// `redirect` may send a request on ({ status, location }) instead of answering it.
export async function fakeService(file = null, { redirect = () => null } = {}) {
  const seen = [];
  const cors = {
    'Access-Control-Allow-Origin': APP,
    'Access-Control-Allow-Headers': 'authorization, accept, content-type',
    'Access-Control-Allow-Methods': 'GET, PUT, POST',
  };
  const server = await loopbackServer((req, res, body) => {
    if (req.method === 'OPTIONS') return res.writeHead(204, cors).end();
    const sentOn = redirect(req);
    seen.push({ method: req.method, url: req.url, authorization: req.headers.authorization, body, redirected: sentOn !== null });
    if (sentOn !== null) return res.writeHead(sentOn.status, { ...cors, Location: sentOn.location }).end();
    const reply = (status, value) => res.writeHead(status, { ...cors, 'Content-Type': 'application/json' }).end(JSON.stringify(value));
    if (req.headers.authorization !== `token ${TOKEN}`) return reply(401, { message: 'Bad credentials' });
    if (req.url === '/api.github.com/user') return reply(200, { login: 'octo', name: null, avatar_url: '' });
    if (req.url.startsWith('/api.github.com/user/repos?')) return reply(200, [{ full_name: 'octo/links', name: 'links', description: null, private: true }]);
    if (req.url === '/api.github.com/repos/octo/links/contents/bookmarks.json') {
      if (req.method === 'GET') return file ? reply(200, { type: 'file', sha: file.sha, content: file.content, encoding: 'base64' }) : reply(404, { message: 'Not Found' });
      file = { content: JSON.parse(body).content, sha: `sha-${seen.length}` };
      return reply(201, { content: { sha: file.sha } });
    }
    reply(404, { message: 'Not Found' });
  });
  return {
    origin: server.origin,
    seen,
    file: () => file,
    close: server.close,
  };
}

export async function withE2eProgram(dataHome, body) {
  const program = await startProgram({ dataHome, env: { QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') } });
  try {
    return await body(program);
  } finally {
    await program.stop();
  }
}

export const clickByText = (program, selector, text) =>
  program.run(
    `const target = [...document.querySelectorAll(args[0])].find((e) => e.textContent.trim() === args[1]);
     if (!target) return false;
     target.click();
     return true;`,
    selector,
    text,
  );

const storedToken = (program) => program.run('return window.__QUILLON__.invoke("secret_read", { name: "quillon-github-token" });');

const pageText = (program) => program.run('return document.body.innerText;');

export async function openSyncSection(program) {
  // A page still leaving (a hand-off under way) fails the script: asked again on the next one.
  await waitFor('the sidebar', async () => ((await clickByText(program, '[data-sidebar="menu-button"]', 'Settings').catch(() => false)) ? true : undefined));
  // The Settings page follows its fragment while shown; a hand-off still in the address is the
  // page's to take first.
  await waitFor('the GitHub tab', async () =>
    (await program.run(
      `if (location.hash.startsWith('#github_token=')) return false;
       location.hash = 'github';
       return !!document.querySelector('[role="tab"]');`,
    ))
      ? true
      : undefined,
  );
  await waitFor('the connected section', async () => ((await pageText(program)).includes('Connected') ? true : undefined));
}

// The way a user connects: the token screen at the sign-in path, the token typed, "Connect".
export async function connectThroughTokenScreen(program, token = TOKEN) {
  await program.navigate(`${APP}/api/auth/github`);
  const field = await waitFor('the token field', () => program.find('#github-token').catch(() => undefined));
  await program.call('POST', `/element/${field}/value`, { text: token });
  assert.ok(await clickByText(program, 'button', 'Connect'));
}

// A run connected as a user connects, to the stand-in service, showing the sync section.
async function withConnectedProgram(dataHome, service, body) {
  return withE2eProgram(dataHome, async (program) => {
    await program.run('localStorage.setItem("quillon-e2e-service-origin", args[0]); return true;', service.origin);
    await connectThroughTokenScreen(program);
    await openSyncSection(program);
    return body(program);
  });
}

// The service's address, a stored library (its text) and the chosen repository, as a run leaves them.
export async function seedSyncedRun(program, origin, libraryText) {
  await program.run(
    `localStorage.setItem("quillon-e2e-service-origin", args[0]);
     localStorage.setItem("quillon-github-repo", args[1]);
     return true;`,
    origin,
    JSON.stringify(REPO),
  );
  await putLibrary(program, libraryText);
}

async function closeCleanly(program) {
  await program.closeWindow();
  assert.equal(await program.exitStatus(), 0);
}

export const cases = {
  async sync_token_survives_restart_in_keyring() {
    const dataHome = join(await tempDir('sync-data'), 'data');
    const service = await fakeService();
    try {
      await withE2eProgram(dataHome, async (program) => {
        await program.run('localStorage.setItem("quillon-e2e-service-origin", args[0]); return true;', service.origin);
        await connectThroughTokenScreen(program);
        await openSyncSection(program);
        assert.ok(!(await program.url()).includes("github_token"), "the token is still in the address");
        await closeCleanly(program);
      });
      await withE2eProgram(dataHome, async (program) => {
        await openSyncSection(program);
        const stored = await program.run('return JSON.stringify(Object.entries(localStorage));');
        assert.ok(!stored.includes(TOKEN), `the token is in local storage: ${stored}`);
      });
      const checks = service.seen.filter((r) => r.url === '/api.github.com/user');
      assert.deepEqual(checks.map((r) => r.authorization), [`token ${TOKEN}`, `token ${TOKEN}`]);
    } finally {
      await service.close();
    }
  },

  async a_foreign_page_cannot_hand_a_token_over() {
    const FORGED = 'forged-token-91c2';
    const dataHome = join(await tempDir('sync-data'), 'data');
    const service = await fakeService();
    const foreign = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end(`<!doctype html><title>foreign</title><a id="hand-off" href="${APP}/#github_token=${FORGED}">connect</a>`);
    });
    try {
      await withE2eProgram(dataHome, async (program) => {
        await program.run('localStorage.setItem("quillon-e2e-service-origin", args[0]); return true;', service.origin);
        await program.navigate(`${foreign.origin}/page`);
        await program.click(await program.find('#hand-off'));
        assert.equal(await program.url(), `${foreign.origin}/page`);
        await program.navigate(`${APP}/`);
        await closeCleanly(program);
      });
      await withE2eProgram(dataHome, async (program) => {
        const stored = await program.run('return window.__QUILLON__.invoke("secret_read", { name: "quillon-github-token" });');
        assert.notEqual(stored, FORGED);
      });
      assert.deepEqual(service.seen.filter((r) => r.authorization === `token ${FORGED}`), []);
    } finally {
      await foreign.close();
      await service.close();
    }
  },

  async a_dragged_link_or_a_typed_address_never_hands_a_token_over() {
    const FORGED = 'ghp_forged0dropped';
    const HAND_OFF = `${APP}/?from=drop#github_token=${FORGED}`;
    const dataHome = join(await tempDir('sync-data'), 'data');
    const service = await fakeService();
    try {
      await withConnectedProgram(dataHome, service, async (program) => {
        const shown = await program.url();
        // Dragged from another window, in a list of addresses and as a browser's link: the view
        // loads neither, and the page that was shown stays.
        for (const netscape of [false, true]) {
          await program.run('window.__stayed = true; return true;');
          await dropAddress(HAND_OFF, [400, 30], { netscape });
          const stayed = await program.run(
            'return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(window.__stayed === true))));',
          );
          assert.equal(stayed, true, netscape ? 'the page went with the dragged link' : 'the page went with the dragged address');
          assert.equal(await program.url(), shown);
        }
        // The same address opened as a typed one would be: its fragment goes, the stored token stays in use.
        await program.navigate(HAND_OFF);
        await openSyncSection(program);
        assert.ok(!(await program.url()).includes('github_token'), 'the fragment is still in the address');
        await closeCleanly(program);
      });
      await withE2eProgram(dataHome, async (program) => {
        assert.equal(await storedToken(program), TOKEN);
      });
      assert.deepEqual(service.seen.filter((r) => r.authorization === `token ${FORGED}`), []);
    } finally {
      await service.close();
    }
  },

  async a_handed_over_token_the_service_refuses_leaves_the_stored_one() {
    const REFUSED = 'ghp_refused0typed';
    const dataHome = join(await tempDir('sync-data'), 'data');
    const service = await fakeService();
    try {
      await withConnectedProgram(dataHome, service, async (program) => {
        await connectThroughTokenScreen(program, REFUSED);
        await waitForToast(program, 'Failed to validate GitHub token');
        await closeCleanly(program);
      });
      await withE2eProgram(dataHome, async (program) => {
        assert.equal(await storedToken(program), TOKEN);
        await openSyncSection(program);
      });
      const checks = service.seen.filter((r) => r.url === '/api.github.com/user').map((r) => r.authorization);
      assert.deepEqual(checks, [`token ${TOKEN}`, `token ${REFUSED}`, `token ${TOKEN}`]);
    } finally {
      await service.close();
    }
  },

  async sync_push_to_loopback_service() {
    const service = await fakeService();
    try {
      await withE2eProgram(undefined, async (program) => {
        await seedSyncedRun(program, service.origin, JSON.stringify(LIBRARY));
        await connectThroughTokenScreen(program);
        await openSyncSection(program);
        await waitFor('the push button', async () => ((await clickByText(program, 'button', 'Push to GitHub')) ? true : undefined));
        await waitFor('the push to finish', async () => ((await pageText(program)).includes('Last synced just now') ? true : undefined));
      });
      const puts = service.seen.filter((r) => r.method === 'PUT');
      assert.equal(puts.length, 1);
      const body = JSON.parse(puts[0].body);
      assert.equal(body.sha, undefined);
      assert.match(body.message, /^Sync bookmarks - \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      assert.equal(Buffer.from(body.content, 'base64').toString('utf8'), JSON.stringify(LIBRARY, null, 2));
      assert.ok(service.seen.every((r) => r.authorization === `token ${TOKEN}`));
    } finally {
      await service.close();
    }
  },

  // The sign-in hand-off leaves the app's page while a write of its own may still be under way
  // in its database; the page it comes back to must still get its own writes done.
  async a_pull_after_signing_in_is_saved_though_the_page_left_had_a_database_write_under_way() {
    const dataHome = join(await tempDir('sync-data'), 'data');
    const service = await fakeService({ content: Buffer.from(JSON.stringify(LIBRARY)).toString('base64'), sha: 'sha-pulled' });
    const older = [{ ...LIBRARY[1], id: 'o1', title: 'Older', url: 'https://older.example/' }];
    try {
      await withE2eProgram(dataHome, async (program) => {
        await seedSyncedRun(program, service.origin, JSON.stringify(older));
        // Both lists in local storage: the next page reads none from the database, only writes there.
        await program.run('localStorage.setItem("quillon-folders", "[]"); return true;');
        const busy = await program.run(
          `const db = await new Promise((opened, failed) => {
             const request = indexedDB.open('quillon', 1);
             request.onupgradeneeded = () => request.result.createObjectStore('lists');
             request.onsuccess = () => opened(request.result);
             request.onerror = () => failed(request.error);
           });
           const lists = db.transaction('lists', 'readwrite').objectStore('lists');
           let puts = 0;
           const again = () => { puts++; lists.put(String(puts), 'quillon-e2e-busy').onsuccess = again; };
           again();
           while (puts < 3) await new Promise((next) => setTimeout(next, 10));
           return puts;`,
        );
        assert.ok(busy >= 3);
        await connectThroughTokenScreen(program);
        await openSyncSection(program);
        await waitFor('the pull button', async () => ((await clickByText(program, 'button', 'Pull from GitHub')) ? true : undefined));
        await waitFor('the confirmation', async () => ((await clickByText(program, 'button', 'Pull and Replace')) ? true : undefined));
        const told = await waitFor('the pull to be told', async () =>
          (await program.run('return [...document.querySelectorAll("[data-sonner-toast]")].map((t) => t.textContent);')).find((t) =>
            /Pulled|not being saved|could not be saved/.test(t)));
        assert.match(told, /Pulled 2 bookmarks from GitHub/);
        await closeCleanly(program);
      });
      await withE2eProgram(dataHome, async (program) => {
        const stored = await program.run('return localStorage.getItem("quillon-bookmarks");');
        assert.deepEqual(JSON.parse(stored).map((b) => b.id), LIBRARY.map((b) => b.id));
      });
    } finally {
      await service.close();
    }
  },
};
