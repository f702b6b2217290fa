// An AI answer far larger than any real one: the page stays answering while it comes, and what is
// kept is what a close right after leaves.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { requireEnv, tempDir, waitFor } from './support/webdriver.mjs';
import { loopbackServer } from './support/loopback-server.mjs';
import { ORGANIZE_LIBRARY, answeredPreflight, organizeAgainst, withProgram } from './ai-cases.mjs';
import { toasts } from './lifecycle-cases.mjs';

const TITLE_BYTES = 50 * 1024 * 1024;

// Notes the longest time the page's thread went without running a task, from now until stopped.
const START_PROBE = `const probe = { longest: 0, last: performance.now(), on: true };
  window.__answerProbe = probe;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const now = performance.now();
    probe.longest = Math.max(probe.longest, now - probe.last);
    probe.last = now;
    if (probe.on) channel.port2.postMessage(null);
  };
  channel.port2.postMessage(null);
  return true;`;

const STOP_PROBE = 'const probe = window.__answerProbe; probe.on = false; return probe.longest;';

export const cases = {
  async ai_answer_with_a_50_mb_title_leaves_the_page_answering_and_the_library_kept() {
    const content = JSON.stringify({ results: [{ id: 'b1', title: 'x'.repeat(TITLE_BYTES), folder: 'Huge' }] });
    const answer = Buffer.from(JSON.stringify({ choices: [{ message: { content } }] }));
    const server = await loopbackServer((req, res) => {
      if (answeredPreflight(req, res)) return;
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(answer);
    });
    const dataHome = join(await tempDir('ai-answer'), 'data');
    const env = { QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') };
    try {
      await withProgram({ dataHome, env }, async (program) => {
        await organizeAgainst(program, server.origin, { beforeOrganize: (p) => p.run(START_PROBE) });
        const [told] = await waitFor('the run to be told', async () => {
          const shown = await toasts(program);
          return shown.length > 0 ? shown : undefined;
        }, 120_000);
        // The writes of whatever was applied are under way; the window closes at once.
        const longest = await program.run(STOP_PROBE);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0);
        console.log(`told "${told.slice(0, 200)}"; the page's longest time without a task: ${longest.toFixed(0)} ms`);
        assert.match(told, /larger than/);
        assert.ok(longest < 100, `the page held for ${longest.toFixed(0)} ms`);
      });
      await withProgram({ dataHome, env }, async (program) => {
        const stored = await waitFor('the stored library', () => program.run('return localStorage.getItem("quillon-bookmarks");').then((t) => t ?? undefined));
        assert.deepEqual(JSON.parse(stored), ORGANIZE_LIBRARY);
      });
    } finally {
      await server.close();
    }
  },
};
