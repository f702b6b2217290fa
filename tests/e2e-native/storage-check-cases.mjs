// End-to-end cases of the host's storage check: the page asks whether its lists are on disk.
// Only the app's own documents are answered, only for the library's two lists, and a request
// larger than a check is refused before the host reads it.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';

import { residentKb } from './host-hardening-cases.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { withProgram } from './support/webdriver.mjs';

const ENDPOINT = 'quillon-storage://localhost/';
// Longer than any answer or refusal takes on a loaded machine; only a held check reaches it.
const HELD_MS = 20_000;
// Room for what a busy engine allocates on its own while a case runs.
const SLACK_KB = 50_000;

// What the page sends: the length and SHA-256 of each list's UTF-16 units, little-endian.
const digest = (value) => ({ length: value.length, sha256: createHash('sha256').update(Buffer.from(value, 'utf16le')).digest('hex') });
const checkOf = (items) => JSON.stringify({ items });
// The lists as they stand after the first start.
const FRESH = checkOf({ 'quillon-bookmarks': digest('[]'), 'quillon-folders': digest('[]') });

// Asks the host from whatever document it runs in, by every way a document has: the result says
// whether the document sees a message handler of the host, and what became of a posted check
// (the host's answers name the asking origin as allowed to read them).
const PROBE = `async (endpoint, body, heldMs) => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillonStorage;
  const held = new Promise((done) => setTimeout(() => done('held'), heldMs));
  const posted = fetch(endpoint, { method: 'POST', body }).then(() => 'answered', () => 'refused');
  const viaHandler = handler ? handler.postMessage(JSON.parse(body)).then(() => 'answered', () => 'refused') : 'no handler';
  return { handler: typeof handler, post: await Promise.race([posted, held]), viaHandler: await Promise.race([viaHandler, held]) };
}`;

const probeHere = (program, body) =>
  program.run(`return (${PROBE})(args[0], args[1], args[2]);`, ENDPOINT, body, HELD_MS);

// The same probe from a sandboxed frame that the current document adds, loaded from a data:
// address or, where the view keeps the app's page to its own addresses, from one of its blobs.
const probeInSandboxedFrame = (program, body, source) =>
  program.run(
    `const [probe, endpoint, body, heldMs, source] = args;
     const script = '(' + probe + ')(' + JSON.stringify(endpoint) + ', ' + JSON.stringify(body) + ', ' + heldMs +
       ').then((r) => parent.postMessage({ probed: r }, "*"), (e) => parent.postMessage({ probed: String(e) }, "*"));';
     const html = '<script>' + script + '</' + 'script>';
     const frame = document.createElement('iframe');
     frame.sandbox = 'allow-scripts';
     frame.src = source === 'data'
       ? 'data:text/html,' + encodeURIComponent(html)
       : URL.createObjectURL(new Blob([html], { type: 'text/html' }));
     const answer = new Promise((done) => window.addEventListener('message', (e) => e.source === frame.contentWindow && done(e.data.probed)));
     document.body.append(frame);
     return answer;`,
    PROBE,
    ENDPOINT,
    body,
    HELD_MS,
    source,
  );

// A check from the app's page as the page sends it: the answer, or the refusal, and its time.
const askFromApp = (program, body) =>
  program.run(
    `const started = performance.now();
     const answer = await fetch(args[0], { method: 'POST', body: args[1] }).then((r) => r.json(), () => 'refused');
     return { answer, ms: performance.now() - started };`,
    ENDPOINT,
    body,
  );

const booted = async (program) => assert.equal(await program.run('return window.__QUILLON__.invoke("plugin:app|name");'), 'quillon');

const REFUSED = { handler: 'undefined', post: 'refused', viaHandler: 'no handler' };

export const cases = {
  async the_storage_check_answers_the_app_alone() {
    const server = await loopbackServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end('<!doctype html><title>foreign</title><body></body>');
    });
    try {
      await withProgram({}, async (program) => {
        await booted(program);
        // A foreign page, and a sandboxed frame in it, are refused.
        await program.navigate(`${server.origin}/page`);
        assert.deepEqual(await probeHere(program, FRESH), REFUSED);
        assert.deepEqual(await probeInSandboxedFrame(program, FRESH, 'data'), REFUSED);
        await program.navigate('quillon://localhost/');
        await booted(program);
        // The app's page is answered once the engine's file holds its lists...
        assert.deepEqual((await askFromApp(program, FRESH)).answer, { problem: '' });
        assert.deepEqual(await probeHere(program, FRESH), { handler: 'undefined', post: 'answered', viaHandler: 'no handler' });
        // ...but only about them: any other key is refused at once, asked alone or beside a list.
        for (const items of [{ 'quillon-ai-model': null }, { 'quillon-bookmarks': digest('[]'), 'quillon-ai-provider': digest('openai') }]) {
          const { answer } = await askFromApp(program, checkOf(items));
          assert.equal(answer, 'refused', `answered ${JSON.stringify(items)}`);
        }
        // A sandboxed frame in the app's page has an origin of no one: not the app's.
        assert.deepEqual(await probeInSandboxedFrame(program, FRESH, 'blob'), REFUSED);
      });
    } finally {
      await server.close();
    }
  },

  async a_storage_check_of_a_million_names_is_refused_at_once() {
    await withProgram({}, async (program) => {
      await booted(program);
      const peakBefore = await residentKb(program, 'VmHWM');
      const outcome = await program.run(
        `const [endpoint, names] = args;
         const items = {};
         for (let i = 0; i < names; i++) items['quillon-bookmarks-' + i] = null;
         const body = JSON.stringify({ items });
         const call = async () => {
           const started = performance.now();
           await window.__QUILLON__.invoke('plugin:app|name');
           return performance.now() - started;
         };
         // The same call with nothing else asked, for the floor of this run.
         const floor = [];
         for (let i = 0; i < 5; i++) floor.push(await call());
         const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillonStorage;
         const started = performance.now();
         const check = fetch(endpoint, { method: 'POST', body }).then(() => 'answered', () => 'refused')
           .then((result) => ({ result, ms: performance.now() - started }));
         const during = await call();
         return { handler: typeof handler, bytes: body.length, floor, during, check: await check };`,
        ENDPOINT,
        1_000_000,
      );
      const peakAfter = await residentKb(program, 'VmHWM');
      const floor = Math.max(...outcome.floor);
      console.log(
        `a check of ${outcome.bytes} bytes: refused in ${outcome.check.ms.toFixed(1)} ms; a bridge call meanwhile ` +
          `${outcome.during.toFixed(1)} ms (alone: ${outcome.floor.map((ms) => ms.toFixed(1)).join(', ')} ms); ` +
          `host peak ${peakBefore} -> ${peakAfter} kB`,
      );
      assert.equal(outcome.handler, 'undefined');
      assert.equal(outcome.check.result, 'refused');
      // Held, it waited for the whole check (over a minute); the engine's own carrying of the body
      // to the host can hold it a few hundred milliseconds on a busy machine. The figure is printed.
      assert.ok(outcome.during < Math.max(1000, 10 * floor), `the bridge call took ${outcome.during} ms (alone at most ${floor} ms)`);
      assert.ok(outcome.check.ms < Math.max(1000, 10 * floor), `the refusal took ${outcome.check.ms} ms`);
      // The host read none of it, only the engine carried it (a copy or two of the body); reading
      // it whole took about a gigabyte.
      const bound = peakBefore + (2 * outcome.bytes) / 1024 + SLACK_KB;
      assert.ok(peakAfter < bound, `the host's peak went from ${peakBefore} kB to ${peakAfter} kB`);
    });
  },
};
