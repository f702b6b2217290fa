// End-to-end cases of the library's storage in the real engine: a replace killed at once, stored
// text that is readable but wrong, a damaged IndexedDB, and an IndexedDB copy whose local-storage
// entry is gone.
import assert from 'node:assert/strict';
import { readdir, rm, stat, truncate } from 'node:fs/promises';
import { join } from 'node:path';

import { FIND_STORE } from './folder-tree-cases.mjs';
import { programPid, toasts, waitForToast } from './lifecycle-cases.mjs';
import { tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const APP_FOLDER = 'io.tarnwick.quillon';
// Far more than local storage holds: the library lives in IndexedDB.
const OVERFLOWING = 30_000;
// Far longer than an open of a small database takes on a busy machine; one held by a page that
// went never ends.
const NEXT_OPEN_MS = 20_000;

const freshDataHome = async () => join(await tempDir('storage'), 'data');

// What the Bookmarks page shows as the library's size, once the library has loaded.
export async function shownCount(program, limitMs = 60_000) {
  await waitFor('the library', () =>
    program.run('return document.querySelector("[data-library-loading]") === null && document.querySelector("[data-sidebar=menu-button]") ? true : undefined;'),
    limitMs,
  );
  const shown = await waitFor('the bookmark count', async () => {
    const text = await program.run('return document.querySelector("[data-bookmark-count]")?.textContent ?? "";');
    return /\d/.test(text) ? text : undefined;
  }, limitMs);
  return Number(shown.replace(/\D/g, ''));
}

const storedList = (program) => program.run('return localStorage.getItem("quillon-bookmarks");');

/**
 * Leaves `count` bookmarks whose addresses start with `prefix` in the page's stored form, in
 * IndexedDB when `overflow`, then reloads the page to read them. The page writes nothing of its
 * own meanwhile: its library was stored at start and is unchanged.
 */
async function seed(program, { count, prefix, overflow = false, text }) {
  // A first write of the fresh page's own empty library still waiting would be made on its way
  // out, over the seed: the seed comes once that write is made.
  await waitFor('the page to have stored its library', () =>
    program.run(
      `return document.querySelector('[data-library-loading]') === null && document.querySelector('[data-sidebar=menu-button]')
         && localStorage.getItem('quillon-bookmarks') !== null && localStorage.getItem('quillon-folders') !== null ? true : undefined;`,
    ));
  await program.run(
    `const [count, prefix, overflow, given] = args;
     const text = given ?? JSON.stringify(Array.from({ length: count }, (_, i) => ({ id: prefix + i, url: 'https://' + prefix + i + '.test/' + 'p'.repeat(120),
       title: 'Site ' + i, folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' })));
     if (overflow) {
       const db = await new Promise((ok, fail) => {
         const open = indexedDB.open('quillon', 1);
         open.onupgradeneeded = () => open.result.createObjectStore('lists');
         open.onsuccess = () => ok(open.result);
         open.onerror = () => fail(open.error);
       });
       await new Promise((ok, fail) => {
         const put = db.transaction('lists', 'readwrite', { durability: 'strict' });
         put.objectStore('lists').put(text, 'quillon-bookmarks');
         put.oncomplete = ok;
         put.onerror = () => fail(put.error);
       });
       db.close();
       localStorage.setItem('quillon-bookmarks', '{"storedIn":"indexedDB"}');
     } else {
       localStorage.setItem('quillon-bookmarks', text);
     }
     window.__quillonBeforeSeed = true;
     location.reload();
     return true;`,
    count,
    prefix,
    overflow,
    text ?? null,
  );
  await waitFor('the page reloaded with the seeded library', () =>
    program.run("return window.__quillonBeforeSeed === undefined && document.readyState === 'complete' ? true : undefined;").catch(() => undefined),
  );
}

/** Seeds a library in `dataHome` and closes the program, so that the library is on disk. */
export async function storedLibrary(dataHome, seeding, limitMs) {
  await withProgram({ dataHome }, async (program) => {
    await seed(program, seeding);
    assert.equal(await shownCount(program, limitMs), seeding.count);
    await program.closeWindow();
    assert.equal(await program.exitStatus(), 0);
  });
}

// An import through the Import page's own file input, replacing the library when `replace`.
async function importFile(program, html, replace) {
  await program.run(
    `const [html, replace] = args;
     [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Import').click();
     const input = await new Promise((found) => {
       const look = () => document.querySelector('input[type=file]') ? found(document.querySelector('input[type=file]')) : setTimeout(look, 20);
       look();
     });
     const box = document.getElementById('replace-existing');
     if (replace && box && box.getAttribute('aria-checked') !== 'true') box.click();
     await new Promise((settled) => setTimeout(settled, 100));
     const transfer = new DataTransfer();
     transfer.items.add(new File([html], 'bookmarks.html', { type: 'text/html' }));
     input.files = transfer.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));
     return true;`,
    html,
    replace,
  );
}

const bookmarkFile = (count, prefix) =>
  `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n${Array.from(
    { length: count },
    (_, i) => `<DT><A HREF="https://${prefix}${i}.test/${'p'.repeat(120)}">New ${i}</A>`,
  ).join('\n')}\n</DL><p>\n`;

async function indexedDbFiles(dataHome) {
  const root = join(dataHome, APP_FOLDER, 'databases/indexeddb');
  const found = [];
  const walk = async (folder) => {
    for (const entry of await readdir(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) await walk(path);
      else if (entry.name.startsWith('IndexedDB.sqlite3')) found.push(path);
    }
  };
  await walk(root);
  return found;
}

async function killed(program) {
  process.kill(await programPid(program), 'SIGKILL');
  await program.exitStatus();
}

export const cases = {
  async a_page_that_goes_with_its_database_busy_leaves_the_next_page_free_to_open_it() {
    await withProgram({}, async (program) => {
      await waitFor('the page', () => program.run("return document.querySelector('[data-sidebar=menu-button]') ? true : undefined;"));
      // An upgrade that a request asking again and again keeps under way as the page goes.
      await program.run(
        `const open = indexedDB.open('held-upgrade', 1);
         open.onupgradeneeded = () => {
           const store = open.result.createObjectStore('s');
           const again = () => (store.get(0).onsuccess = again);
           again();
           done();
         };
         let done;
         await new Promise((resolve) => (done = resolve));
         return true;`,
      );
      await program.navigate('quillon://localhost/api/auth/github');
      const outcome = await program.run(
        `return await new Promise((done) => {
           const open = indexedDB.open('held-upgrade', 1);
           open.onsuccess = () => done('opened');
           open.onerror = () => done('failed: ' + open.error);
           setTimeout(() => done('still waiting'), args[0]);
         });`,
        NEXT_OPEN_MS,
      );
      assert.equal(outcome, 'opened');
    });
  },

  async a_replace_killed_at_once_leaves_the_old_library_or_the_new() {
    for (const { count, overflow } of [
      { count: 2_000, overflow: false },
      { count: OVERFLOWING, overflow: true },
    ]) {
      const dataHome = await freshDataHome();
      // Closed, not killed: the old library is on disk before the replace begins.
      await storedLibrary(dataHome, { count, prefix: 'old', overflow });
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await shownCount(program), count);
        await importFile(program, bookmarkFile(count, 'new'), true);
        await waitForToast(program, `Replaced with ${count} bookmarks`);
        await killed(program);
      });
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await shownCount(program), count, `${count} over ${count}`);
        const shown = await program.run('return document.querySelector("main").textContent;');
        assert.ok(shown.includes('Site 0') || shown.includes('New 0'), `${count} over ${count}: neither library shown`);
      });
    }
  },

  async stored_text_that_is_readable_but_wrong_is_kept_aside_and_told() {
    const list = (ids) => JSON.stringify(ids.map((id, i) => ({ id, url: `https://${i}.test/`, title: `T${i}`, folder: '', tags: [] })));
    for (const { name, text, notice, left } of [
      { name: 'no list', text: `{"bookmarks":${list(['a', 'b'])}}`, notice: 'could not be read, so it starts empty', left: 0 },
      {
        name: 'records with number ids',
        text: list(Array.from({ length: 100 }, (_, i) => (i % 2 === 0 ? `s${i}` : i))),
        notice: '50 of your stored bookmarks could not be read',
        left: 50,
      },
    ]) {
      const dataHome = await freshDataHome();
      await withProgram({ dataHome }, async (program) => {
        await seed(program, { count: 0, prefix: '', text });
        await waitForToast(program, notice);
        assert.equal(await program.run('return localStorage.getItem("quillon-bookmarks.unreadable");'), text, name);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0);
      });
      await withProgram({ dataHome }, async (program) => {
        if (left > 0) assert.equal(await shownCount(program), left, name);
        assert.equal(await program.run('return localStorage.getItem("quillon-bookmarks.unreadable");'), text, name);
        assert.equal(JSON.parse(await storedList(program)).length, left, name);
      });
    }
  },

  async a_run_that_cannot_save_starts_a_new_library_and_keeps_the_damaged_copy() {
    const dataHome = await freshDataHome();
    await storedLibrary(dataHome, { count: OVERFLOWING, prefix: 'old', overflow: true });
    const [damaged, ...rest] = await indexedDbFiles(dataHome);
    for (const file of rest) await rm(file);
    await truncate(damaged, 4096);
    const startOver = 'Start a new library';
    await withProgram({ dataHome }, async (program) => {
      await waitForToast(program, 'Changes you make now will not be saved');
      await program.run(
        `[...document.querySelectorAll('[data-sonner-toast] button')].find((b) => b.textContent.trim() === args[0]).click(); return true;`,
        startOver,
      );
      await waitForToast(program, 'A new library was started');
      await importFile(program, bookmarkFile(3, 'after'), false);
      await waitForToast(program, 'Successfully imported 3 bookmarks');
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), 3);
      assert.ok(!(await toasts(program)).some((t) => t.includes('will not be saved')));
      // Large lists have a home again: the new library outgrows local storage and is kept.
      await importFile(program, bookmarkFile(OVERFLOWING, 'big'), false);
      await waitForToast(program, `Successfully imported ${OVERFLOWING} bookmarks`);
      await waitFor('the library in IndexedDB', async () => ((await storedList(program)) === '{"storedIn":"indexedDB"}' ? true : undefined));
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), OVERFLOWING + 3);
    });
    assert.equal((await stat(damaged)).size, 4096, 'the damaged copy is left as it was');
  },

  // Read at the start, the library is handed to the writer ahead; each edit after it sends what
  // it changed (a folder move: records in every part of the text), and what the engine stores
  // must be the list's own text, wide characters and all.
  async each_edit_of_a_library_kept_in_indexeddb_is_stored_as_the_lists_own_text() {
    const dataHome = await freshDataHome();
    const text = JSON.stringify(
      Array.from({ length: OVERFLOWING }, (_, i) => ({
        id: `m${i}`,
        url: `https://m${i}.test/${'p'.repeat(120)}`,
        title: i % 3 === 0 ? `Caf\u00e9 ${i} \ud83c\udf89` : `Site ${i}`,
        folder: `F ${i % 40}`,
        tags: [],
        addedAt: '2024-01-01T00:00:00.000Z',
        favicon: '',
      })),
    );
    await storedLibrary(dataHome, { count: OVERFLOWING, overflow: true, text });
    const edits = [
      "store.removeBookmark('m20001')",
      "store.updateBookmarks([{ id: 'm3', title: '\\u00e9 renamed' }])",
      "store.moveBookmark('m0', 'F 39', null, 'after')",
      "store.moveFolder('F 5', 'F 6', 'into')",
    ];
    // Makes each edit, then compares what the engine stores with the list's own text.
    const storedAfter = async (program, edits) => {
      for (const edit of edits) {
        const stored = await program.run(
          `const current = () => { ${FIND_STORE}; return store; };
           const store = current();
           ${edit};
           await window.__QUILLON_FLUSH__();
           const name = localStorage.getItem('quillon-overflow-database') ?? 'quillon';
           const db = await new Promise((ok, fail) => {
             const open = indexedDB.open(name);
             open.onsuccess = () => ok(open.result);
             open.onerror = () => fail(open.error);
           });
           const lists = db.transaction('lists').objectStore('lists');
           const read = (key) => new Promise((ok, fail) => {
             const get = lists.get(key);
             get.onsuccess = () => ok(get.result);
             get.onerror = () => fail(get.error);
           });
           // Kept whole, or in the records [key, number] its value names: parts, then edits of
           // them, each new text and stretches of the text before as start and length, or the
           // records of the list before as runs of them and a text of the new ones.
           const value = await read('quillon-bookmarks');
           let kept = Array.isArray(value?.parts) ? (await Promise.all(value.parts.map((n) => read(['quillon-bookmarks', n])))).join('') : value;
           for (const n of value?.edits ?? []) {
             const refs = await read(['quillon-bookmarks', n]);
             const out = [];
             for (let i = 0; i < refs.length; i++) out.push(typeof refs[i] === 'string' ? refs[i] : kept.slice(refs[i], refs[i] + refs[++i]));
             kept = out.join('');
           }
           for (const n of value?.recordEdits ?? []) {
             const { runs, records } = await read(['quillon-bookmarks', n]);
             const before = JSON.parse(kept);
             const fresh = JSON.parse(records);
             const out = [];
             for (let i = 0; i < runs.length; i += 2) out.push(...(runs[i] === -1 ? fresh.splice(0, runs[i + 1]) : before.slice(runs[i], runs[i] + runs[i + 1])));
             kept = JSON.stringify(out);
           }
           db.close();
           return { same: kept === JSON.stringify(current().bookmarks), marker: localStorage.getItem('quillon-bookmarks') };`,
        );
        assert.deepEqual(stored, { same: true, marker: '{"storedIn":"indexedDB"}' }, edit);
      }
    };
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), OVERFLOWING);
      await storedAfter(program, edits);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    // Read from its parts, the library is edited again: the parts it was read from are kept or
    // replaced, never lost.
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), OVERFLOWING - 1);
      const moved = await program.run(`${FIND_STORE}; return store.bookmarks.find((b) => b.id === 'm5').folder;`);
      assert.equal(moved, 'F 6/F 5');
      await storedAfter(program, ["store.removeBookmark('m10001')", "store.updateBookmarks([{ id: 'm6', title: 'again \\ud83c\\udf89' }])"]);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), OVERFLOWING - 2);
    });
  },

  async an_indexeddb_copy_whose_local_storage_entry_is_gone_is_read() {
    const dataHome = await freshDataHome();
    await storedLibrary(dataHome, { count: OVERFLOWING, prefix: 'kept', overflow: true });
    await rm(join(dataHome, APP_FOLDER, 'localstorage'), { recursive: true });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), OVERFLOWING);
      assert.ok(!(await toasts(program)).some((t) => t.includes('could not')));
    });
  },
};
