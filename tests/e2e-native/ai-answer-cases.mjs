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

// The part of the answer sent before the stand-in holds the rest back: more than the page reads.
const SENT_FIRST = 12 * 1024 * 1024;
const CHUNK = 256 * 1024;

function drainedOrClosed(res) {
  return new Promise((done) => {
    const go = () => {
      res.off('drain', go).off('close', go);
      done();
    };
    res.on('drain', go).on('close', go);
  });
}

export const cases = {
  async ai_answer_with_a_50_mb_title_leaves_the_page_answering_and_the_library_kept() {
    const content = JSON.stringify({ results: [{ id: 'b1', title: 'x'.repeat(TITLE_BYTES), folder: 'Huge' }] });
    const answer = Buffer.from(JSON.stringify({ choices: [{ message: { content } }] }));
    let release;
    const held = new Promise((done) => (release = done));
    // Sent without a length, in parts, the rest held back until the case has seen what the page does.
    const server = await loopbackServer(async (req, res) => {
      if (answeredPreflight(req, res)) return;
      res.writeHead(200, { 'Content-Type': 'application/json' });
      for (let at = 0; at < answer.length; at += CHUNK) {
        if (at >= SENT_FIRST) await held;
        if (res.destroyed) return;
        if (!res.write(answer.subarray(at, at + CHUNK))) await drainedOrClosed(res);
      }
      res.end();
    });
    const dataHome = join(await tempDir('ai-answer'), 'data');
    const env = { QUILLON_BIN: requireEnv('QUILLON_E2E_BIN') };
    try {
      await withProgram({ dataHome, env }, async (program) => {
        await organizeAgainst(program, server.origin, { beforeOrganize: (p) => p.run(START_PROBE) });
        // Told while most of the answer is still held back: the page read no more than its limit.
        const [told] = await waitFor('the run to be told', async () => {
          const shown = await toasts(program);
          return shown.length > 0 ? shown : undefined;
        });
        assert.match(told, /larger than/);
        // The page still draws frames and answers, the answer's rest still waiting.
        assert.equal(await program.run('return new Promise((drawn) => requestAnimationFrame(() => drawn(true)));'), true);
        const longest = await program.run(STOP_PROBE);
        // The window closes at once.
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0);
        console.log(`told "${told}"; the page's longest time without a task: ${longest.toFixed(0)} ms`);
      });
      await withProgram({ dataHome, env }, async (program) => {
        const stored = await waitFor('the stored library', () => program.run('return localStorage.getItem("quillon-bookmarks");').then((t) => t ?? undefined));
        assert.deepEqual(JSON.parse(stored), ORGANIZE_LIBRARY);
      });
    } finally {
      release();
      await server.close();
    }
  },
};
