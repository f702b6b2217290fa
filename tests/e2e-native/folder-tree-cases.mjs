// End-to-end cases of the Folder Tree page in the real program.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { waitForToast } from './lifecycle-cases.mjs';
import { importFiles, pageReady } from './saved-notice-cases.mjs';
import { ELEMENT, tempDir, waitFor, withProgram } from './support/webdriver.mjs';

// At start-up the view can load the page a second time; work only on a document that has
// stayed the same for a while (and, after a reload, is not the one before it).
async function settledPage(program, before = 0) {
  let seen = { origin: 0, since: Date.now() };
  return waitFor('the page to settle', async () => {
    const origin = await program
      .run('return document.readyState === "complete" && document.querySelector("h1") ? performance.timeOrigin : 0;')
      .catch(() => 0);
    if (origin !== seen.origin) seen = { origin, since: Date.now() };
    return origin !== 0 && origin !== before && Date.now() - seen.since > 1500 ? origin : undefined;
  }, 60_000);
}

// The page's undefined comes back as null, which would end a wait at once.
const drawn = (program, css) => program.run('return document.querySelector(args[0]) !== null;', css).then((found) => found || undefined);

// Opens the Folder Tree page from the sidebar and waits until `css` is drawn.
async function openFolderTree(program, css) {
  await waitFor('the sidebar', () =>
    program.run(`const entry = [...document.querySelectorAll('[data-sidebar="menu-button"]')].find((b) => b.textContent.includes('Folders'));
       if (!entry) return false;
       entry.click();
       return true;`).then((done) => done || undefined, () => undefined),
  );
  await waitFor(`"${css}" to be drawn`, () => drawn(program, css));
}

// The store has read the empty library; the reloaded page reads the seeded one.
async function seedLibrary(program, bookmarks, folders) {
  const first = await settledPage(program);
  await program.run(
    `localStorage.setItem('quillon-bookmarks', args[0]); localStorage.setItem('quillon-folders', args[1]);
     setTimeout(() => location.reload(), 0); return true;`,
    JSON.stringify(bookmarks),
    JSON.stringify(folders),
  );
  await settledPage(program, first);
}

// A real mouse drag of one row onto the middle of another, each named by its drag id.
async function dragRow(program, fromId, ontoId) {
  const source = await program.find(`[data-drag-id="${fromId}"]`);
  const target = await program.find(`[data-drag-id="${ontoId}"]`);
  const at = (element, y = 0) => ({ type: 'pointerMove', duration: 50, origin: { [ELEMENT]: element }, x: 0, y });
  await program.actions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        at(source),
        { type: 'pointerDown', button: 0 },
        at(source, 4),
        at(source, 10),
        at(source, 20),
        at(target, -4),
        at(target),
        { type: 'pause', duration: 100 },
        at(target, 1),
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
}

// The deepest folder level the program keeps, and a path of `count` levels named L0, L1 ...
const KEPT = 100;
const levels = (count) => Array.from({ length: count }, (_, i) => `L${i}`).join('/');

const dragFolder = (program, from, onto) => dragRow(program, `a:folder:${from}`, `a:folder:${onto}`);

// Finds the store the page's root offers, in React's committed tree, as \`store\`.
export const FIND_STORE = `const container = document.getElementById('root');
  const key = Object.keys(container).find((k) => k.startsWith('__reactContainer$'));
  const pending = [container[key].stateNode.current];
  let store;
  while (pending.length > 0 && store === undefined) {
    const fiber = pending.pop();
    const value = fiber.memoizedProps?.value;
    if (value !== undefined && typeof value?.addBookmarks === 'function') store = value;
    if (fiber.sibling) pending.push(fiber.sibling);
    if (fiber.child) pending.push(fiber.child);
  }`;

const storedLists = (program) =>
  program.run(`return { folders: JSON.parse(localStorage.getItem('quillon-folders') ?? '[]'),
    bookmarks: JSON.parse(localStorage.getItem('quillon-bookmarks') ?? '[]').map((b) => [b.id, b.folder]) };`);

// Real key presses, as WebDriver names the keys.
const KEY = { Enter: '\uE007', Space: '\uE00D', ArrowDown: '\uE015' };
const press = (program, key) =>
  program.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: KEY[key] }, { type: 'keyUp', value: KEY[key] }] }]);

// The name of what has the keyboard focus: its label, else its text; "body" when nothing has it.
const focusedName = (program) =>
  program.run(`const el = document.activeElement;
    return !el || el === document.body ? 'body' : (el.getAttribute('aria-label') ?? el.textContent.trim());`);

export const cases = {
  // Enter on a folder row opens and closes the folder and never lifts it; Space on its move
  // handle lifts it, an arrow moves it, Space drops it, and the focus stays on the moved row.
  async folder_tree_keyboard_enter_toggles_and_space_moves() {
    const dataHome = join(await tempDir('folders-keys'), 'data');
    const bookmarks = [{ id: 'w1', title: 'Work link', url: 'https://work.test/', folder: 'Work', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }];
    await withProgram({ dataHome }, async (program) => {
      await seedLibrary(program, bookmarks, ['Work', 'Reading']);
      await openFolderTree(program, '[data-drag-id="a:folder:Reading"]');
      const expanded = () => program.run(`return document.querySelector('[data-folder-row="Work"] [data-folder-toggle]').getAttribute('aria-expanded');`);
      await program.run(`document.querySelector('[data-folder-row="Work"] [data-folder-toggle]').focus(); return true;`);
      await press(program, 'Enter');
      await waitFor('the folder to open', async () => ((await expanded()) === 'true' ? true : undefined));
      await press(program, 'Enter');
      await waitFor('the folder to close', async () => ((await expanded()) === 'false' ? true : undefined));
      assert.equal(await drawn(program, '[data-drag-card]'), undefined);
      assert.deepEqual((await storedLists(program)).folders, ['Work', 'Reading']);

      await program.run(`document.querySelector('[data-move-handle="folder:Work"]').focus(); return true;`);
      await press(program, 'Enter');
      assert.equal(await drawn(program, '[data-drag-card]'), undefined);
      await press(program, 'Space');
      await waitFor('the lifted card', () => drawn(program, '[data-drag-card="folder"]'));
      const said = () => program.run(`return document.querySelector('[id^="DndLiveRegion"]')?.textContent ?? '';`);
      assert.equal(await said(), 'Picked up folder Work.');
      // The kit listens for the arrows a moment after the lift: press until the card is over Reading.
      await waitFor('the card over Reading', async () => {
        if ((await said()).includes('is over folder Reading')) return true;
        await press(program, 'ArrowDown');
        return undefined;
      });
      await press(program, 'Space');
      const moved = await waitFor('the move to be stored', async () => {
        const lists = await storedLists(program);
        return lists.folders.includes('Reading/Work') ? lists : undefined;
      });
      assert.deepEqual(moved.bookmarks, [['w1', 'Reading/Work']]);
      assert.match(await said(), /^folder Work was dropped on folder Reading\.$/);
      await waitFor('the focus on the moved row', async () => ((await focusedName(program)) === 'Move Work' ? true : undefined));
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
  },

  async folder_tree_drag_kept_across_restart() {
    const dataHome = join(await tempDir('folders'), 'data');
    const bookmarks = [
      { id: 'w1', title: 'Work link', url: 'https://work.test/', folder: 'Work', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' },
      { id: 'd1', title: 'Deep link', url: 'https://deep.test/', folder: 'Work/Deep', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' },
    ];
    const folders = ['Work', 'Work/Deep', 'Archive'];
    await withProgram({ dataHome }, async (program) => {
      await seedLibrary(program, bookmarks, folders);
      await openFolderTree(program, '[data-drag-id="a:folder:Archive"]');

      await dragFolder(program, 'Work', 'Archive');
      const moved = await waitFor('the move to be stored', async () => {
        const lists = await storedLists(program);
        return lists.folders.includes('Archive/Work') ? lists : undefined;
      });
      assert.deepEqual(moved, {
        folders: ['Archive', 'Archive/Work', 'Archive/Work/Deep'],
        bookmarks: [
          ['w1', 'Archive/Work'],
          ['d1', 'Archive/Work/Deep'],
        ],
      });
      // The moved folder shows where it was dropped.
      await waitFor('the moved folder row', () => drawn(program, '[data-folder-row="Archive/Work"]'));
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });

    await withProgram({ dataHome }, async (program) => {
      await settledPage(program);
      await openFolderTree(program, '[data-drag-id="a:folder:Archive"]');
      assert.deepEqual(await storedLists(program), {
        folders: ['Archive', 'Archive/Work', 'Archive/Work/Deep'],
        bookmarks: [
          ['w1', 'Archive/Work'],
          ['d1', 'Archive/Work/Deep'],
        ],
      });
      const topLevel = await program.run(
        `return [...document.querySelectorAll('[data-folder-row]')].map((row) => row.dataset.folderRow);`,
      );
      assert.deepEqual(topLevel, ['Archive']);
    });
  },

  // Frames held back, as in a window not shown: the drop waits for one, and a change made and
  // flushed before it comes must be kept beside the move, not replaced by it.
  async folder_tree_change_after_a_held_drop_kept_across_restart() {
    const dataHome = join(await tempDir('folders-held'), 'data');
    const bookmarks = [{ id: 'w1', title: 'Work link', url: 'https://work.test/', folder: 'Work', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }];
    const expected = { folders: ['Archive', 'Archive/Work', 'Z'], bookmarks: [['w1', 'Archive/Work']] };
    await withProgram({ dataHome }, async (program) => {
      await seedLibrary(program, bookmarks, ['Work', 'Archive']);
      await openFolderTree(program, '[data-drag-id="a:folder:Archive"]');
      await program.run('window.requestAnimationFrame = () => 0; return true;');
      await dragFolder(program, 'Work', 'Archive');
      await program.run(`${FIND_STORE}
        store.addFolder('Z');
        void window.__QUILLON_FLUSH__();
        return true;`);
      await waitFor('the move to be stored', async () => {
        const lists = await storedLists(program);
        return lists.folders.includes('Archive/Work') ? lists : undefined;
      });
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });

    await withProgram({ dataHome }, async (program) => {
      await settledPage(program);
      assert.deepEqual(await storedLists(program), expected);
    });
  },

  async folder_tree_repeated_id_repaired_once_and_browser_folder_drawn_once() {
    const dataHome = join(await tempDir('repeated'), 'data');
    const record = (id, url, folder) => ({ id, title: url, url, folder, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });
    // Two records under one id, and a folder holding a link and a subfolder as importers write it.
    const bookmarks = [record('x', 'https://a.test/', 'Reading'), record('x', 'https://b.test/', 'Reading / Deep')];
    const folders = ['Reading', 'Reading / Deep'];
    let repaired;
    await withProgram({ dataHome }, async (program) => {
      await seedLibrary(program, bookmarks, folders);
      await openFolderTree(program, '[data-drag-id="a:folder:Reading"]');
      repaired = await waitFor('the repaired list to be stored', async () => {
        const lists = await storedLists(program);
        return lists.bookmarks.length === 2 && lists.bookmarks[1][0] !== 'x' ? lists : undefined;
      });
      assert.deepEqual(repaired.folders, folders);
      assert.deepEqual(repaired.bookmarks[0], ['x', 'Reading']);
      assert.equal(repaired.bookmarks[1][1], 'Reading / Deep');
      const topLevel = await program.run(`return [...document.querySelectorAll('[data-folder-row]')].map((row) => row.dataset.folderRow);`);
      assert.deepEqual(topLevel, ['Reading']);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });

    // Read again, the repaired list is kept as it was written.
    await withProgram({ dataHome }, async (program) => {
      await settledPage(program);
      await openFolderTree(program, '[data-drag-id="a:folder:Reading"]');
      assert.deepEqual(await storedLists(program), repaired);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
  },

  async folder_tree_bookmark_dropped_into_a_folder_of_two_texts_leaves_the_folder_count() {
    const dataHome = join(await tempDir('two-texts'), 'data');
    const record = (id, folder) => ({ id, title: id, url: `https://${id}.test/`, folder, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });
    // As an importer writes the levels; the tree names the folder by its plain path.
    const news = 'Bookmarks bar / News';
    const bookmarks = [record('n1', news), record('n2', news), record('top', 'Bookmarks bar'), record('r1', 'Reading'), record('r2', 'Reading')];
    const stats = (program) =>
      program.run(`return [...document.querySelectorAll('[data-stats] > div:last-child > div')].map((line) => line.textContent.trim());`);
    await withProgram({ dataHome }, async (program) => {
      await seedLibrary(program, bookmarks, ['Bookmarks bar', news, 'Reading']);
      await openFolderTree(program, '[data-drag-id="a:folder:Reading"]');
      assert.deepEqual(await stats(program), ['5links', '3folders', '0tags']);
      for (const folder of ['Bookmarks bar', 'Reading']) {
        await program.run('document.querySelector(`[data-drag-id="a:folder:${args[0]}"] [data-folder-toggle]`).click(); return true;', folder);
      }
      await waitFor('the rows the two folders open', async () =>
        (await drawn(program, '[data-drag-id="a:r2"]')) && drawn(program, '[data-drag-id="a:folder:Bookmarks bar/News"]'),
      );
      await dragRow(program, 'a:r2', 'a:folder:Bookmarks bar/News');
      const moved = await waitFor('the drop to be stored', async () => {
        const lists = await storedLists(program);
        return lists.bookmarks.some(([id, folder]) => id === 'r2' && folder !== 'Reading') ? lists : undefined;
      });
      // The dropped record takes the plain path; the others keep the text they had.
      assert.deepEqual(Object.fromEntries(moved.bookmarks), { n1: news, n2: news, top: 'Bookmarks bar', r1: 'Reading', r2: 'Bookmarks bar/News' });
      assert.deepEqual(await stats(program), ['5links', '3folders', '0tags']);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
  },

  // A library stored with a path deeper than the program keeps (by an older version, say) starts
  // with that path cut and the user told; the stored text is kept aside, and the tree draws.
  async folder_tree_draws_a_stored_50000_level_path_cut_and_told_at_start() {
    const deep = levels(50_000);
    const record = { id: 'deep', title: 'Deep link', url: 'https://deep.test/', folder: deep, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' };
    await withProgram({ dataHome: join(await tempDir('deep-stored'), 'data') }, async (program) => {
      await seedLibrary(program, [record], [deep]);
      await waitForToast(program, `2 of your stored folder paths were deeper than ${KEPT} levels and were cut to ${KEPT}`);
      await openFolderTree(program, '[data-folder-row="L0"]');
      const stored = await waitFor('the cut library to be stored', () =>
        program.run(`const folders = JSON.parse(localStorage.getItem('quillon-folders') ?? '[]');
          return folders[0]?.length < 1000 ? { folders, bookmarks: JSON.parse(localStorage.getItem('quillon-bookmarks')).map((b) => b.folder) } : undefined;`),
      );
      assert.deepEqual(stored, { folders: [levels(KEPT)], bookmarks: [levels(KEPT)] });
      // The stored text as it was, kept aside before the first write-back replaced it.
      const keptAside = await program.run("return [localStorage.getItem('quillon-bookmarks.unreadable'), localStorage.getItem('quillon-folders.unreadable')].map((t) => JSON.parse(t));");
      assert.deepEqual(keptAside, [[record], [deep]]);
      assert.equal(await program.run("return document.body.textContent.includes('Something went wrong');"), false);
    });
  },

  // A folder path far deeper than any library comes in from a file: it is cut to the depth kept,
  // the user is told, and the tree draws it whole, opened level by level down to its bookmark.
  async folder_tree_draws_a_50000_level_path_from_a_json_file_cut_and_told() {
    const file = JSON.stringify([
      { id: 'deep', title: 'Deep link', url: 'https://deep.test/', folder: levels(50_000), tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' },
      { id: 'near', title: 'Near link', url: 'https://near.test/', folder: 'L0', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' },
    ]);
    await withProgram({ dataHome: join(await tempDir('deep-path'), 'data') }, async (program) => {
      await pageReady(program);
      await importFiles(program, [['deep.json', file]]);
      await waitForToast(program, `1 folder path was deeper than ${KEPT} levels and cut to ${KEPT}`);
      await waitForToast(program, 'Successfully imported 2 bookmarks');
      await openFolderTree(program, '[data-folder-row="L0"]');

      // Each level opened as a user would, the pane scrolled to its end so the next row is drawn.
      const opened = await program.run(
        `const [kept] = args;
         const pane = document.querySelector('[data-pane="a"]');
         const rowOf = (path) => [...pane.querySelectorAll('[data-folder-row]')].find((row) => row.dataset.folderRow === path);
         const until = async (test) => {
           for (const start = Date.now(); Date.now() - start < 30000; await new Promise((r) => setTimeout(r, 20))) {
             const found = test();
             if (found) return found;
           }
           return null;
         };
         let path = '';
         for (let level = 0; level < kept; level++) {
           path = level === 0 ? 'L0' : path + '/L' + level;
           const row = await until(() => (pane.scrollTop = pane.scrollHeight, rowOf(path)));
           if (row === null) return 'no row for level ' + level;
           row.querySelector('[data-folder-toggle]').click();
         }
         const link = await until(() => (pane.scrollTop = pane.scrollHeight, pane.querySelector('[data-bookmark-row="deep"]')));
         if (link === null) return 'no row for the deep bookmark';
         const deepest = rowOf(path).querySelector('[data-folder-toggle]').getBoundingClientRect();
         const box = pane.getBoundingClientRect();
         const title = (row) => row.querySelector('[data-row-title]').textContent;
         return { path, name: title(rowOf(path)), inView: deepest.left >= box.left && deepest.left + 40 <= box.right, link: title(link) };`,
        KEPT,
      );
      assert.deepEqual(opened, { path: levels(KEPT), name: `L${KEPT - 1}`, inView: true, link: 'Deep link' });
      assert.equal(await program.run("return document.body.textContent.includes('Something went wrong');"), false);
      const stored = await waitFor('the library to be stored', () =>
        program.run("return JSON.parse(localStorage.getItem('quillon-bookmarks') ?? '[]').map((b) => b.folder);").then((f) => (f.length === 2 ? f : undefined)),
      );
      assert.deepEqual(stored, [levels(KEPT), 'L0']);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
  },
};
