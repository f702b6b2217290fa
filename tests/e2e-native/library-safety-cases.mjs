// End-to-end cases of a library kept in IndexedDB under stress: a folder move on a disk with
// little room left, the whole program killed at any moment after a move, a close after a burst
// of moves, and a notice asked for right after a move.
import assert from 'node:assert/strict';
import { open, rm, statfs } from 'node:fs/promises';
import { dirname, join } from 'node:path';

import { FIND_STORE } from './folder-tree-cases.mjs';
import { programPid, toasts } from './lifecycle-cases.mjs';
import { shownCount, storedLibrary } from './stored-library-cases.mjs';
import { withSmallFileSystem } from './support/small-file-system.mjs';
import { requireEnv, tempDir, waitFor, withProgram } from './support/webdriver.mjs';
import { endAndWatch } from './support/window-close.mjs';

const COUNT = 30_000;
const FOLDERS = 40;
// What a change the disk cannot take is told as, whichever part of storage found it.
const NOT_SAVED = /changes to your library are not being saved|could not be saved to disk/;
// A few seconds on a busy machine; a close that waited behind rewrites of what was already
// stored took half a minute.
const ENDED_BOUND_MS = 10_000;
// A notice of a change normally comes within a second or two of it.
const NOTICE_BOUND_MS = 5_000;

const freshDataHome = async (label) => join(await tempDir(label), 'data');
const libraryText = () =>
  JSON.stringify(
    Array.from({ length: COUNT }, (_, i) => ({
      id: `s${i}`,
      title: `Site ${i}`,
      url: `https://s${i}.test/${'p'.repeat(120)}`,
      folder: `F ${i % FOLDERS}`,
      tags: [],
      addedAt: '2024-01-01T00:00:00.000Z',
      favicon: '',
    })),
  );

// The move a case makes, one way or back.
const MOVE = "store.moveFolder('F 5', 'F 6', 'into')";
const MOVE_BACK = "store.moveFolder('F 6/F 5', 'F 6', 'after')";

/**
 * Where the moved folder stands in what the page read: 'old' or 'new' when its records and the
 * folder list agree, 'mixed' otherwise.
 */
async function movedState(program) {
  const { inOld, inNew, records } = await program.run(
    `${FIND_STORE};
     const records = { old: 0, new: 0 };
     for (const b of store.bookmarks) {
       if (b.folder === 'F 5') records.old++;
       else if (b.folder === 'F 6/F 5') records.new++;
     }
     return { inOld: store.folders.includes('F 5'), inNew: store.folders.includes('F 6/F 5'), records };`,
  );
  const all = COUNT / FOLDERS;
  if (inOld && !inNew && records.old === all && records.new === 0) return 'old';
  if (inNew && !inOld && records.new === all && records.old === 0) return 'new';
  return `mixed (folders: old ${inOld}, new ${inNew}; records: old ${records.old}, new ${records.new})`;
}

/**
 * A library of `COUNT` left in `dataHome`, then its first edit made and stored (one bookmark
 * removed): from then on it is kept in parts, and every later edit is one of those parts.
 */
async function seeded(dataHome) {
  await storedLibrary(dataHome, { count: COUNT, overflow: true, text: libraryText() });
  await withProgram({ dataHome }, async (program) => {
    assert.equal(await shownCount(program), COUNT);
    await program.run(`${FIND_STORE}; store.removeBookmark('s${COUNT - 1}'); await window.__QUILLON_FLUSH__(); return true;`);
    await program.closeWindow();
    assert.equal(await program.exitStatus(), 0);
  });
}

// What a start reads: the library whole, its moved folder from one state.
async function readsOneState(dataHome, expected = /^(old|new)$/) {
  await withProgram({ dataHome }, async (program) => {
    assert.equal(await shownCount(program), COUNT - 1);
    assert.match(await movedState(program), expected);
  });
}

const move = (program, state) => program.run(`${FIND_STORE}; ${state === 'new' ? MOVE_BACK : MOVE}; return true;`);
// Whether storage took every change made so far, as the store counts it.
const saved = (program) => program.run(`${FIND_STORE}; return await store.whenSaved();`);

// The Folder Tree shown, as where folders are moved and made.
async function showFolders(program) {
  await program.run(
    `[...document.querySelectorAll('[data-sidebar="menu-button"]')].find((b) => b.textContent.includes('Folders')).click();
     return true;`,
  );
  await waitFor('the Folder Tree', () => program.run('return document.querySelector("[data-tree-total]") ? true : undefined;'));
}

// A seeded pseudo-random sequence: the same moments on every run.
function randoms(seed) {
  let value = seed;
  return () => {
    value = (value * 1103515245 + 12345) & 0x7fffffff;
    return value / 0x7fffffff;
  };
}

async function killWhole(program) {
  process.kill(await programPid(program), 'SIGKILL');
  await program.exitStatus();
}

// Leaves about `freeKiB` free on the file system of `folder`, in a file that is removed to free it.
async function leaveFree(folder, freeKiB) {
  const { bavail, bsize } = await statfs(folder);
  const filler = join(folder, 'filler');
  const file = await open(filler, 'w');
  try {
    const bytes = bavail * bsize - freeKiB * 1024;
    const block = Buffer.alloc(1 << 20);
    for (let written = 0; written < bytes; written += block.length) await file.write(block, 0, Math.min(block.length, bytes - written));
  } finally {
    await file.close();
  }
  return filler;
}

export const cases = {
  async a_folder_move_with_little_room_left_keeps_the_library_readable_and_says_whether_it_was_saved() {
    const dataHome = await freshDataHome('safety-full');
    let kept;
    await withSmallFileSystem(dataHome, 64 * 1024, async () => {
      await seeded(dataHome);
      const filler = await leaveFree(dataHome, 1536);
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await shownCount(program), COUNT - 1);
        // The move's own records may fit in the room left, the parts written after them not:
        // the user is told exactly when the move was not kept.
        await move(program, 'old');
        kept = await saved(program);
        if (!kept) await waitFor('the user told the move was not saved', async () => ((await toasts(program)).some((t) => NOT_SAVED.test(t)) ? true : undefined));
        await program.closeWindow();
        await program.exitStatus();
      });
      await rm(filler);
      await readsOneState(dataHome, kept ? /^new$/ : /^(old|new)$/);
    });
    console.log(`the move was ${kept ? 'kept' : 'told as not saved'}`);
  },

  async the_whole_program_killed_at_any_moment_after_a_folder_move_keeps_records_and_folders_from_one_state() {
    const dataHome = await freshDataHome('safety-kill');
    await seeded(dataHome);
    const random = randoms(43);
    let state = 'old';
    for (let attempt = 0; attempt < 8; attempt++) {
      const waitMs = Math.floor(random() * 2500);
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await shownCount(program), COUNT - 1, `attempt ${attempt}`);
        state = await movedState(program);
        assert.match(state, /^(old|new)$/, `attempt ${attempt}, killed ${waitMs} ms after the move before`);
        await move(program, state);
        await new Promise((done) => setTimeout(done, waitMs));
        await killWhole(program);
      });
    }
    await readsOneState(dataHome);
  },

  async a_close_after_nine_quick_folder_moves_ends_the_program_within_seconds_and_keeps_the_last() {
    const dataHome = await freshDataHome('safety-close');
    await seeded(dataHome);
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), COUNT - 1);
      await showFolders(program);
      // One after the other as quick hands make them, each on the library the one before left.
      let state = 'old';
      for (let i = 0; i < 9; i++) {
        await move(program, state);
        state = state === 'old' ? 'new' : 'old';
      }
      const seen = await (await endAndWatch(join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'window_close_app'), await programPid(program), 'close')).done;
      console.log(`the program ended ${seen.ended} ms after the close`);
      assert.ok(seen.ended <= ENDED_BOUND_MS, `the program ended ${seen.ended} ms after the close`);
      assert.equal(await program.exitStatus(), 0);
    });
    await readsOneState(dataHome, /^new$/);
  },

  async a_folder_made_right_after_a_folder_move_is_announced_within_seconds() {
    const dataHome = await freshDataHome('safety-notice');
    await seeded(dataHome);
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await shownCount(program), COUNT - 1);
      await showFolders(program);
      const { kept, ms } = await program.run(
        `${FIND_STORE};
         ${MOVE};
         const current = () => { ${FIND_STORE}; return store; };
         const began = performance.now();
         current().addFolder('Made after the move');
         const kept = await current().whenSaved();
         return { kept, ms: performance.now() - began };`,
      );
      console.log(`the folder was told saved ${Math.round(ms)} ms after it was made`);
      assert.equal(kept, true);
      assert.ok(ms <= NOTICE_BOUND_MS, `the folder was told saved ${Math.round(ms)} ms after it was made`);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
  },
};
