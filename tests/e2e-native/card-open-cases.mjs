// A card whose address cannot be opened says why, once: the page does not hand it to the desktop,
// or the desktop could not open it.
import assert from 'node:assert/strict';
import { waitFor } from './support/webdriver.mjs';
import { desktopHandlers } from './support/desktop-handlers.mjs';
import { putLibrary } from './support/library.mjs';
import { withProgram } from './ai-cases.mjs';
import { moreToasts, recordToasts } from './support/toast-record.mjs';

const card = (id, url) => ({ id, title: `Card ${id}`, url, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' });
const LIBRARY = [card('file', 'file:///etc/passwd'), card('smb', 'smb://server/share'), card('web', 'https://opens.example/'), card('mail', 'mailto:someone@example.com')];

export const cases = {
  async a_card_that_cannot_be_opened_says_why() {
    const desktop = await desktopHandlers('card-open', { https: 'broken', mailto: 'record' });
    await withProgram({ dataHome: desktop.dataHome, env: desktop.env }, async (program) => {
      await waitFor('the page', async () => ((await program.run('return !!document.querySelector("header h1");')) ? true : undefined));
      await putLibrary(program, JSON.stringify(LIBRARY));
      await recordToasts(program);
      let told = [];
      for (const { id, url } of LIBRARY) {
        const link = await waitFor(`the card of ${id}`, () => program.find(`[data-bookmark-card] a[href="${url}"]`).catch(() => undefined));
        await program.click(link);
        if (id === 'mail') {
          assert.deepEqual(await desktop.opened(1), [url]);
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
