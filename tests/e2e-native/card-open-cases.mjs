// A card whose address cannot be opened says why, once: the page does not hand it to the desktop,
// or the desktop could not open it.
import assert from 'node:assert/strict';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { tempDir, waitFor } from './support/webdriver.mjs';
import { putLibrary } from './support/library.mjs';
import { withProgram } from './ai-cases.mjs';
import { moreToasts, recordToasts } from './support/toast-record.mjs';

// A data and config home whose handler for web addresses cannot be started, beside one that only
// writes down the addresses it is given for mail.
async function desktopThatFailsWebAddresses() {
  const root = await tempDir('card-open');
  const dataHome = join(root, 'data');
  const configHome = join(root, 'config');
  const record = join(root, 'opened.txt');
  const recorder = join(root, 'record-address.sh');
  await mkdir(join(dataHome, 'applications'), { recursive: true });
  await mkdir(configHome, { recursive: true });
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  await chmod(recorder, 0o755);
  const entry = (name, exec, scheme) =>
    writeFile(
      join(dataHome, 'applications', `${name}.desktop`),
      `[Desktop Entry]\nType=Application\nName=${name}\nExec=${exec} %u\nMimeType=x-scheme-handler/${scheme};\nNoDisplay=true\n`,
    );
  await entry('quillon-test-broken-browser', join(root, 'missing-browser'), 'https');
  await entry('quillon-test-mail', recorder, 'mailto');
  await writeFile(
    join(configHome, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=quillon-test-broken-browser.desktop\nx-scheme-handler/mailto=quillon-test-mail.desktop\n',
  );
  const opened = () => readFile(record, 'utf8').catch(() => '');
  return { dataHome, env: { XDG_CONFIG_HOME: configHome }, opened };
}

const card = (id, url) => ({ id, title: `Card ${id}`, url, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' });
const LIBRARY = [card('file', 'file:///etc/passwd'), card('smb', 'smb://server/share'), card('web', 'https://opens.example/'), card('mail', 'mailto:someone@example.com')];

export const cases = {
  async a_card_that_cannot_be_opened_says_why() {
    const desktop = await desktopThatFailsWebAddresses();
    await withProgram({ dataHome: desktop.dataHome, env: desktop.env }, async (program) => {
      await waitFor('the page', async () => ((await program.run('return !!document.querySelector("header h1");')) ? true : undefined));
      await putLibrary(program, JSON.stringify(LIBRARY));
      await recordToasts(program);
      let told = [];
      for (const { id } of LIBRARY) {
        const url = LIBRARY.find((b) => b.id === id).url;
        const link = await waitFor(`the card of ${id}`, () => program.find(`[data-bookmark-card] a[href="${url}"]`).catch(() => undefined));
        await program.click(link);
        if (id === 'mail') {
          await waitFor('the mail address handed over', async () => ((await desktop.opened()).includes('mailto:someone@example.com') ? true : undefined));
          continue;
        }
        told = await moreToasts(program, told.length);
      }
      assert.equal(told.length, 3);
      assert.match(told[0], /not a web, mail or phone address/);
      assert.match(told[1], /not a web, mail or phone address/);
      assert.match(told[2], /desktop could not open/);
      // One notice each, and none for the address that was handed over.
      assert.equal((await program.run('return window.__told;')).length, 3);
      assert.match(await program.url(), /^quillon:\/\/localhost\//);
    });
  },
};
