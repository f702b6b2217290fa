// End-to-end cases of how the page first shows in the real program's window.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';

import { requireEnv, tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const FRAMES_BIN = () => join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'window_frames_app');

// The dark theme's background is near black; the light one's white. Text and controls drawn
// light on dark take only a small share of a dark frame.
const DARK_MEAN_LUMA = 60;
const DARK_LIGHT_SHARE = 0.15;

const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

// The colours of an element as the engine draws it, most drawn first: cut from a screenshot of
// the view and decoded in the page itself.
async function drawnColours(program, css) {
  const png = await program.call('GET', '/screenshot');
  return program.run(
    `const box = document.querySelector(args[1]).getBoundingClientRect();
     const image = new Image();
     image.src = 'data:image/png;base64,' + args[0];
     await image.decode();
     const scale = image.naturalWidth / window.innerWidth;
     const canvas = document.createElement('canvas');
     canvas.width = Math.round(box.width * scale);
     canvas.height = Math.round(box.height * scale);
     const context = canvas.getContext('2d');
     context.drawImage(image, box.x * scale, box.y * scale, canvas.width, canvas.height, 0, 0, canvas.width, canvas.height);
     const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
     const counts = new Map();
     for (let i = 0; i < data.length; i += 4) {
       const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
       counts.set(key, (counts.get(key) ?? 0) + 1);
     }
     return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([key]) => [key >> 16, (key >> 8) & 255, key & 255]);`,
    png,
    css,
  );
}

/**
 * Watches for the next window to map of a program run with `dataHome` (other programs may share
 * the display); `frames()` gives what was drawn into it so far.
 */
async function watchFrames(dataHome) {
  const child = spawn(FRAMES_BIN(), [`XDG_DATA_HOME=${dataHome}`], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  createInterface({ input: child.stdout }).on('line', (line) => lines.push(line));
  const ended = new Promise((done) => child.once('exit', done));
  await waitFor('the frame watcher', () => (lines.includes('watching') ? true : undefined), 30_000);
  return {
    frames: () =>
      lines
        .filter((l) => l.startsWith('frame '))
        .map((l) => {
          const [, ms, mean, light] = l.split(' ');
          return { ms: Number(ms), mean: Number(mean), light: Number(light) };
        }),
    async stop() {
      child.stdin.end();
      await ended;
    },
  };
}

export const cases = {
  async first_frame_dark_at_start() {
    const dataHome = join(await tempDir('first-frame'), 'data');
    const watch = await watchFrames(dataHome);
    try {
      await withProgram({ dataHome }, async (program) => {
        await waitFor('the page header', () =>
          program.run("return document.querySelector('header h1') !== null ? true : undefined;"),
        );
        await waitFor('the dark theme on the page', () =>
          program.run("return document.documentElement.className === 'dark' ? true : undefined;"),
        );
        // Its text is drawn light on dark: a frame holding some is one with the page drawn.
        await waitFor('a frame with the page drawn', () => (watch.frames().some((f) => f.light > 0) ? true : undefined));
      });
    } finally {
      await watch.stop();
    }
    const frames = watch.frames();
    assert.ok(frames.length > 0, 'no frame was drawn into the window');
    const light = frames.filter((f) => f.mean > DARK_MEAN_LUMA || f.light > DARK_LIGHT_SHARE);
    assert.deepEqual(light, [], `frames that are not dark, of ${frames.length}: ${JSON.stringify(light.slice(0, 5))}`);
  },

  async model_list_readable_in_both_themes() {
    await withProgram({}, async (program) => {
      for (const theme of ['dark', 'light']) {
        await program.run(
          `localStorage.setItem('quillon-ui-theme', args[0]);
           localStorage.setItem('quillon-ai-provider', 'groq');
           localStorage.setItem('quillon-ai-model', 'llama-3.3-70b-versatile');
           location.hash = 'ai';
           return true;`,
          theme,
        );
        // Through the driver, which then waits for the new page and works in it.
        await program.call('POST', '/refresh', {});
        await waitFor('the page', () => program.run("return document.querySelector('header h1') ? true : undefined;"));
        await waitFor('the Settings entry', () =>
          program.run(
            `const entry = [...document.querySelectorAll('[data-sidebar="menu-button"]')].find((e) => e.textContent.includes('Settings'));
             if (!entry) return undefined;
             entry.click();
             return true;`,
          ),
        );
        await waitFor('the model list', () => program.run("return document.querySelector('#ai-model') ? true : undefined;"));
        assert.equal(await program.run('return document.documentElement.className;'), theme);
        // The field may be drawn a frame before its text, and a read can fail while the page still
        // settles (a screenshot of a frame in flight, the field laid out again): read until it shows.
        let field;
        let text;
        let failed;
        await waitFor('the model list drawn with its text', async () => {
          const colours = await drawnColours(program, '#ai-model').catch((error) => {
            failed = error;
            return [];
          });
          // A field not yet laid out has no pixels to read.
          if (colours.length === 0) return undefined;
          field = colours[0];
          text = colours.reduce((far, c) => (Math.abs(luma(c) - luma(field)) > Math.abs(luma(far) - luma(field)) ? c : far), field);
          return Math.abs(luma(text) - luma(field)) > 120 ? true : undefined;
        }).catch(() => undefined);
        assert.ok(field && Math.abs(luma(text) - luma(field)) > 120, `${theme}: text ${text} on field ${field}${failed ? `; last read failed: ${failed.message}` : ''}`);
        assert.equal(luma(field) < 128, theme === 'dark', `${theme}: field ${field}`);
      }
    });
  },
};
