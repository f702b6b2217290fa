// End-to-end cases of the notices that announce a change as saved: an import's notice whichever
// page is shown when it ends, a pull killed right after its notice keeping what it announced, and
// a clear asked for as soon as a start allows it.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { programPid, toasts } from './lifecycle-cases.mjs';
import { connectThroughTokenScreen, fakeService, openSyncSection, seedSyncedRun, withE2eProgram } from './sync-cases.mjs';
import { tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const bookmarkFile = (count, prefix) =>
  `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n${Array.from(
    { length: count },
    (_, i) => `<DT><A HREF="https://${prefix}${i}.test/${'p'.repeat(80)}">${prefix} ${i}</A>`,
  ).join('\n')}\n</DL><p>\n`;

export const pageReady = (program) =>
  waitFor('the page', () => program.run('return document.querySelector("[data-library-loading]") === null && document.querySelector("[data-sidebar=menu-button]") ? true : undefined;'));

// Chooses the files on the Import page, one after the other as a user would, then goes to
// `leaveFor` (a sidebar page) at once, while they are still being read, when given.
export async function importFiles(program, files, leaveFor) {
  await program.run(
    `const [files, leaveFor] = args;
     const menu = (text) => [...document.querySelectorAll('[data-sidebar="menu-button"]')].find((b) => b.textContent.trim() === text);
     menu('Import').click();
     const input = await new Promise((found) => {
       const look = () => document.querySelector('input[type=file]') ? found(document.querySelector('input[type=file]')) : setTimeout(look, 20);
       look();
     });
     for (const [name, text] of files) {
       const transfer = new DataTransfer();
       transfer.items.add(new File([text], name, { type: 'text/html' }));
       input.files = transfer.files;
       input.dispatchEvent(new Event('change', { bubbles: true }));
     }
     if (leaveFor) menu(leaveFor).click();
     return true;`,
    files,
    leaveFor ?? null,
  );
}

// Every notice that showed while `done` was waited for, in the order they first showed.
async function noticesUntil(program, what, done) {
  const seen = [];
  await waitFor(what, async () => {
    for (const text of await toasts(program)) if (!seen.includes(text)) seen.push(text);
    return done(seen) ? true : undefined;
  }, 180_000);
  return seen;
}

const shownCount = async (program) => {
  const text = await waitFor('the bookmark count', async () => {
    const shown = await program.run('return document.querySelector("[data-bookmark-count]")?.textContent ?? "";');
    return /\d/.test(shown) ? shown : undefined;
  }, 180_000);
  return Number(text.replace(/\D/g, ''));
};

// Clicks the enabled button that reads `text` as a user would, once it is there.
async function clickWhenEnabled(program, text) {
  await waitFor(`the "${text}" button`, () =>
    program.run(
      `const found = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === args[0] && !b.disabled);
       found?.setAttribute('data-e2e-click', args[0]);
       return found ? true : undefined;`,
      text,
    ), 180_000);
  await program.click(await program.find(`[data-e2e-click="${text}"]`));
}

const storedLists = (program) =>
  program.run("return [localStorage.getItem('quillon-bookmarks'), localStorage.getItem('quillon-folders')];");
const OVERFLOW_MARKER = '{"storedIn":"indexedDB"}';

const LEFT_WHILE_READ = 30_000;
const CLEARED = 30_000;
const PULLED = 30_000;
const OLD = 2_000;
const PULL_TRIES = 4;

export const cases = {
  async an_import_notice_shows_after_leaving_the_import_page_and_a_second_import_keeps_the_first_one() {
    await withProgram({ dataHome: join(await tempDir('notice'), 'data') }, async (program) => {
      await pageReady(program);
      await importFiles(program, [['large.html', bookmarkFile(LEFT_WHILE_READ, 'large')]], 'Bookmarks');
      const afterLeaving = `Successfully imported ${LEFT_WHILE_READ} bookmarks`;
      await noticesUntil(program, `"${afterLeaving}" on the Bookmarks page`, (seen) => seen.some((t) => t.includes(afterLeaving)));
      assert.equal(await program.run('return document.querySelector("h1")?.textContent;'), 'Bookmarks');
      assert.equal(await shownCount(program), LEFT_WHILE_READ);

      // Two files chosen one after the other: each import announces its own bookmarks.
      await importFiles(program, [['first.html', bookmarkFile(3, 'first')], ['second.html', bookmarkFile(5, 'second')]]);
      const both = ['Successfully imported 3 bookmarks', 'Successfully imported 5 bookmarks'];
      await noticesUntil(program, 'both imports announced', (seen) => both.every((n) => seen.some((t) => t.includes(n))));
    });
  },

  async a_pull_killed_right_after_its_notice_keeps_the_pulled_library() {
    const pulled = Array.from({ length: PULLED }, (_, i) => ({
      id: `p${i}`, title: `Pulled ${i}`, url: `https://pulled${i}.test/${'p'.repeat(80)}`, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '',
    }));
    const service = await fakeService({ content: Buffer.from(JSON.stringify(pulled, null, 2)).toString('base64'), sha: 'sha-pulled' });
    const old = JSON.stringify(Array.from({ length: OLD }, (_, i) => ({
      id: `o${i}`, title: `Old ${i}`, url: `https://old${i}.test/`, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '',
    })));
    try {
      // A notice that came before its write was kept loses the pull in about half the tries.
      for (let attempt = 1; attempt <= PULL_TRIES; attempt++) {
        const dataHome = join(await tempDir('pull-kill'), 'data');
        await withE2eProgram(dataHome, async (program) => {
          await seedSyncedRun(program, service.origin, old);
          // Connecting reloads the page, which then shows the stored library.
          await connectThroughTokenScreen(program);
          await openSyncSection(program);
          await program.run(
            `const click = (text) => {
               const found = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
               found?.click();
               return found !== undefined;
             };
             const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 20)); };
             await until(() => click('Pull from GitHub'));
             await until(() => click('Pull and Replace'));
             return true;`,
          );
          const notice = `Pulled ${PULLED} bookmarks from GitHub`;
          await noticesUntil(program, `"${notice}"`, (seen) => seen.some((t) => t.includes(notice)));
          process.kill(await programPid(program), 'SIGKILL');
          await program.exitStatus();
        });
        await withE2eProgram(dataHome, async (program) => {
          await pageReady(program);
          assert.equal(await shownCount(program), PULLED, `try ${attempt}`);
        });
      }
    } finally {
      await service.close();
    }
  },

  async a_clear_right_after_a_start_with_30000_stored_is_announced_and_kept_over_a_restart() {
    const dataHome = join(await tempDir('clear'), 'data');
    await withProgram({ dataHome }, async (program) => {
      await pageReady(program);
      await importFiles(program, [['large.html', bookmarkFile(CLEARED, 'clear')]]);
      await noticesUntil(program, 'the import', (seen) => seen.some((t) => t.includes(`Successfully imported ${CLEARED} bookmarks`)));
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      // The library lives in IndexedDB; the clear comes as soon as the start allows it, while the
      // library read may still be on its way to the overflow writer.
      await clickWhenEnabled(program, 'Clear Bookmarks');
      assert.equal((await storedLists(program))[0], OVERFLOW_MARKER);
      await clickWhenEnabled(program, 'Clear All');
      const seen = await noticesUntil(program, 'the clear announced', (shown) => shown.some((t) => t.includes('All bookmarks cleared')));
      assert.deepEqual(seen, ['All bookmarks cleared']);
      assert.equal(await program.run("return document.querySelector('[role=alertdialog]') === null && document.body.textContent.includes('No bookmarks yet');"), true);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      await pageReady(program);
      assert.equal(await program.run("return document.body.textContent.includes('No bookmarks yet');"), true);
      assert.deepEqual(await storedLists(program), ['[]', '[]']);
    });
  },
};
