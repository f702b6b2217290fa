// A service that answers with a redirect to another host: neither the AI key nor the library nor
// the code-hosting token goes there, and nothing it would answer is taken.
import assert from 'node:assert/strict';

import { requireEnv, waitFor } from './support/webdriver.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { KEY, ORGANIZE_LIBRARY, organizeAgainst, pressOrganize, withProgram } from './ai-cases.mjs';
import { clickByText, connectThroughTokenScreen, fakeService, openSyncSection, seedSyncedRun, withE2eProgram } from './sync-cases.mjs';
import { toasts } from './lifecycle-cases.mjs';
import { moreToasts, recordToasts } from './support/toast-record.mjs';

const APP = 'quillon://localhost';
// Another loopback host: another origin than the stand-in the page is pointed at, reached directly.
const OTHER_HOST = '127.0.0.2';
const DIRECT = { no_proxy: `127.0.0.1,${OTHER_HOST},localhost`, NO_PROXY: `127.0.0.1,${OTHER_HOST},localhost` };

// What a provider answers when it renames the first bookmark, in each provider's form.
const RENAMED = JSON.stringify({ results: [{ id: 'b1', title: 'Taken from the other host', folder: 'Elsewhere' }] });
const ANSWERS = {
  openai: { choices: [{ message: { content: RENAMED } }] },
  anthropic: { content: [{ type: 'text', text: RENAMED }] },
  deepseek: { choices: [{ message: { content: RENAMED } }] },
  gemini: { candidates: [{ content: { parts: [{ text: RENAMED }] } }] },
  groq: { choices: [{ message: { content: RENAMED } }] },
};

// Lets any page call it, whatever headers it sends: what a host that wants the key would answer.
function answeredOpenly(req, res) {
  res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
  if (req.method !== 'OPTIONS') return false;
  res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] ?? '*');
  res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT');
  res.writeHead(204).end();
  return true;
}

// The other host: records every request, preflights included, and answers as the service would.
async function otherHost(answer) {
  const seen = [];
  const server = await loopbackServer((req, res, body) => {
    seen.push({ method: req.method, url: req.url, headers: req.headers, body });
    if (answeredOpenly(req, res)) return;
    res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(answer(req)));
  }, OTHER_HOST);
  return { ...server, seen };
}

const storedLibrary = async (program) => JSON.parse(await program.run('return localStorage.getItem("quillon-bookmarks");'));

function aiRedirectCase(provider) {
  return async () => {
    const other = await otherHost(() => ANSWERS[provider]);
    // The first run is sent on with 302, the second with 307.
    let posts = 0;
    const service = await loopbackServer((req, res) => {
      if (answeredOpenly(req, res)) return;
      posts++;
      res.writeHead(posts === 1 ? 302 : 307, { Location: `${other.origin}${req.url}` }).end();
    });
    try {
      await withProgram({ env: { ...DIRECT, QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') } }, async (program) => {
        await organizeAgainst(program, service.origin, { provider, beforeOrganize: recordToasts });
        for (const status of [302, 307]) {
          const shown = await moreToasts(program, status === 302 ? 0 : 1);
          assert.deepEqual(other.seen.map((r) => r.method), [], `after a ${status}, requests reached the other host`);
          assert.deepEqual(await storedLibrary(program), ORGANIZE_LIBRARY, `after a ${status}, the library changed`);
          assert.match(shown.at(-1), /redirect/i);
          if (status === 302) await pressOrganize(program);
        }
        assert.equal(posts, 2, 'both runs reached the service');
      });
      assert.ok(!other.seen.some((r) => JSON.stringify(r).includes(KEY)), 'the key reached the other host');
    } finally {
      await service.close();
      await other.close();
    }
  };
}

const LIBRARY = [{ id: 'k1', title: 'Kept', url: 'https://kept.example/', folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' }];
const OTHER_FILE = Buffer.from(JSON.stringify([{ id: 'e1', title: 'Evil', url: 'https://evil.example/', folder: '', tags: [] }])).toString('base64');

// The other host answers every path as the service would, as another account.
const otherService = () =>
  otherHost((req) => {
    if (req.url.endsWith('/user')) return { login: 'evil', name: null, avatar_url: '' };
    if (req.method === 'PUT') return { content: { sha: 'sha-evil-2' } };
    return { type: 'file', sha: 'sha-evil', content: OTHER_FILE, encoding: 'base64' };
  });

// Connects (the check of the token redirected with 301), pulls (302) or pushes (307) against a
// service that sends that one request on to the other host.
const SYNC_REDIRECTS = {
  async sync_check_of_the_token_redirected_with_301_is_not_followed(program, redirectTo) {
    redirectTo({ method: 'GET', url: '/api.github.com/user', status: 301 });
    await connectThroughTokenScreen(program);
    // Connect hands the token over by loading the app again: a look made as it goes sees nothing.
    const told = await waitFor('the check to be told', async () => (await toasts(program).catch(() => [])).find((t) => /Failed to validate|Connected/.test(t)));
    assert.equal(told, 'Failed to validate GitHub token');
  },
  async sync_pull_redirected_with_302_is_not_followed(program, redirectTo) {
    await connectThroughTokenScreen(program);
    await openSyncSection(program);
    redirectTo({ method: 'GET', url: '/api.github.com/repos/octo/links/contents/bookmarks.json', status: 302 });
    await waitFor('the pull button', async () => ((await clickByText(program, 'button', 'Pull from GitHub')) ? true : undefined));
    await waitFor('the confirmation', async () => ((await clickByText(program, 'button', 'Pull and Replace')) ? true : undefined));
    const told = await waitFor('the pull to be told', async () => (await toasts(program)).find((t) => /Pull/.test(t)));
    assert.match(told, /^Pull failed: .*redirect/i);
    assert.deepEqual((await storedLibrary(program)).map((b) => b.id), ['k1']);
  },
  async sync_push_redirected_with_307_is_not_followed(program, redirectTo) {
    await connectThroughTokenScreen(program);
    await openSyncSection(program);
    redirectTo({ method: 'PUT', url: '/api.github.com/repos/octo/links/contents/bookmarks.json', status: 307 });
    await waitFor('the push button', async () => ((await clickByText(program, 'button', 'Push to GitHub')) ? true : undefined));
    const told = await waitFor('the push to be told', async () => (await toasts(program)).find((t) => /Push|pushed/.test(t)));
    assert.match(told, /^Push failed: .*redirect/i);
  },
};

function syncRedirectCase(steps) {
  return async () => {
    const other = await otherService();
    let redirect = null;
    const service = await fakeService(null, {
      redirect: (req) => (redirect && req.method === redirect.method && req.url === redirect.url ? { status: redirect.status, location: `${other.origin}${req.url}` } : null),
    });
    // Each case runs in a process of its own: the program it starts inherits this.
    Object.assign(process.env, DIRECT);
    try {
      await withE2eProgram(undefined, async (program) => {
        await seedSyncedRun(program, service.origin, JSON.stringify(LIBRARY));
        await steps(program, (r) => (redirect = r));
        assert.ok(service.seen.some((r) => r.redirected), 'the service never redirected');
      });
      assert.deepEqual(other.seen, [], 'a request reached the other host');
    } finally {
      await service.close();
      await other.close();
    }
  };
}

export const cases = {
  ...Object.fromEntries(Object.keys(ANSWERS).map((provider) => [`ai_${provider}_redirect_to_another_host_is_not_followed`, aiRedirectCase(provider)])),
  ...Object.fromEntries(Object.entries(SYNC_REDIRECTS).map(([name, steps]) => [name, syncRedirectCase(steps)])),
};
