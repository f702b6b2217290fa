// What the program's windows show beside the web view, through the window-texts module loaded
// into it: its error dialogs (answered as the user would) and the texts of its shown labels.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { requireEnv, runDirect, tempDir } from './webdriver.mjs';

/** The environment that loads the module, and a reader of what it reported so far. */
export async function windowTexts() {
  const file = join(await tempDir('windows'), 'reports');
  return {
    env: { GTK_MODULES: requireEnv('QUILLON_WINDOW_TEXTS_MODULE'), QUILLON_WINDOW_TEXTS_FILE: file },
    shown: async () => (await readFile(file, 'utf8').catch(() => '')).split('\n').filter(Boolean).map((line) => JSON.parse(line)),
  };
}

/** Runs `binary` to its end with the module in it; its outcome and the dialogs it showed. */
export async function runShowingWindows(binary, args, env) {
  const texts = await windowTexts();
  const run = await runDirect(binary, args, { env: { ...env, ...texts.env } });
  return { ...run, dialogs: (await texts.shown()).filter((r) => r.dialog).map((r) => r.dialog) };
}
