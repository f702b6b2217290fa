// End-to-end cases of writes the disk cannot take: exports to a full or read-only folder, and a
// data folder whose file system fills up. Each tells the user, and none is announced as saved.
import assert from 'node:assert/strict';
import { readdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { button, downloadsSetting, dragFiles, dropZoneOnScreen, exportJson, toasts, waitForToast } from './lifecycle-cases.mjs';
import { seedLibrary } from './support/library.mjs';
import { filesBelow, fillUp, remount, withSmallFileSystem } from './support/small-file-system.mjs';
import { requireEnv, tempDir, waitFor, withProgram } from './support/webdriver.mjs';
import { runShowingWindows } from './support/window-texts.mjs';

// A browser's bookmark export of `count` links.
function bookmarkExport(count, label) {
  const links = Array.from({ length: count }, (_, i) => `<DT><A HREF="https://${label}${i}.test/a/longer/path">${label} page ${i}</A>\n`);
  return `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n${links.join('')}</DL><p>\n`;
}

const storedCount = (program) => program.run('return JSON.parse(localStorage.getItem("quillon-bookmarks") ?? "[]").length;');

const exportedNotices = async (program) => (await toasts(program)).filter((t) => t.includes('exported'));

export const cases = {
  async an_export_notice_names_the_saved_file() {
    const { downloads, env } = await downloadsSetting();
    await writeFile(join(downloads, 'bookmarks.json'), 'the user\u2019s own file\n');
    await withProgram({ env }, async (program) => {
      await seedLibrary(program, 3);
      await exportJson(program);
      await waitForToast(program, 'Bookmarks exported as JSON: saved as bookmarks (1).json in downloads');
      // Told once it is there under its own name, not while it is being written.
      assert.deepEqual((await readdir(downloads)).sort(), ['bookmarks (1).json', 'bookmarks.json']);
    });
  },

  async an_export_that_cannot_be_saved_gives_the_failure_alone() {
    const { downloads, env } = await downloadsSetting();
    await withSmallFileSystem(downloads, 64, async () => {
      await withProgram({ env }, async (program) => {
        // Far more than 64 KiB as JSON.
        await seedLibrary(program, 3000);
        for (const [mode, reason] of [
          ['rw', 'the disk is full'],
          ['ro', 'the folder is read-only'],
        ]) {
          await remount(downloads, mode);
          await exportJson(program);
          await waitForToast(program, `Could not save bookmarks.json: ${reason}`);
          assert.deepEqual(await exportedNotices(program), [], mode);
          assert.deepEqual(await readdir(downloads), [], mode);
        }
        await button(program, 'Export');
      });
    });
  },

  async a_change_the_data_folder_cannot_keep_is_told_and_never_announced_as_saved() {
    const large = join(await tempDir('imports'), 'large.html');
    await writeFile(large, bookmarkExport(6000, 'site-'));
    const dataHome = join(await tempDir('data'), 'data');
    // Room for 2,000 bookmarks, not for 8,000: the engine takes the write, then cannot keep it.
    await withSmallFileSystem(dataHome, 2500, async () => {
      await withProgram({ dataHome }, async (program) => {
        await seedLibrary(program, 2000);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0);
      });
      await withProgram({ dataHome }, async (program) => {
        await waitFor('the stored library', async () => ((await storedCount(program)) === 2000 ? true : undefined));
        await dragFiles(await dropZoneOnScreen(program), [large]);
        await waitForToast(program, 'Storage is full: changes to your library are not being saved');
        await waitFor('the import to finish', async () =>
          (await program.run('return document.body.textContent.includes("Import Complete");')) || undefined,
        );
        assert.deepEqual((await toasts(program)).filter((t) => t.includes('Successfully imported')), []);
        // The engine's processes are gone once the program has ended: nothing changes the files after.
        await program.closeWindow();
        await program.exitStatus();
      });
      // A start while the disk is full opens nothing and leaves every file as it was.
      const filler = await fillUp(dataHome);
      const before = await filesBelow(dataHome, filler);
      const run = await runShowingWindows(requireEnv('QUILLON_BIN'), [], { XDG_DATA_HOME: dataHome });
      assert.equal(run.code, 101, run.stderr);
      assert.match(run.stderr, /the data folder's disk is full/);
      assert.deepEqual(await filesBelow(dataHome, filler), before);
      // What the warning said: once there is room, the library on disk is the one from before.
      await rm(filler);
      await remount(dataHome, 'size=8192k');
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await waitFor('the stored library', async () => (await storedCount(program)) || undefined), 2000);
      });
    });
  },

  async a_full_disk_at_start_opens_nothing_says_so_and_keeps_every_file() {
    const dataHome = join(await tempDir('data'), 'data');
    await withSmallFileSystem(dataHome, 8192, async () => {
      await withProgram({ dataHome }, async (program) => {
        await seedLibrary(program, 2000);
        await program.closeWindow();
        assert.equal(await program.exitStatus(), 0);
      });
      // As after a close that folded the log in: the engine must make the log's index anew.
      await rm(join(dataHome, 'io.tarnwick.quillon', 'localstorage', 'quillon_localhost_0.localstorage-shm'), { force: true });
      const filler = await fillUp(dataHome);
      const before = await filesBelow(dataHome, filler);
      const run = await runShowingWindows(requireEnv('QUILLON_BIN'), [], { XDG_DATA_HOME: dataHome });
      assert.equal(run.code, 101, run.stderr);
      const { dialogs } = run;
      assert.equal(dialogs.length, 1, JSON.stringify(dialogs));
      assert.deepEqual([dialogs[0].title, dialogs[0].modal, dialogs[0].hasOwner], ['Error', true, false]);
      assert.match(
        dialogs[0].text,
        /^The disk that holds your Quillon library is full\. Quillon needs \d[\d.]*\s[kM]B free on it to open your library safely, and 0 bytes is free\. Free some space on that disk, then start Quillon again\. Your library was not changed\.$/,
      );
      assert.match(
        run.stderr,
        /^thread 'main' stopped with a fatal error:\nthe data folder's disk is full; not opening the web engine's storage in \S+io\.tarnwick\.quillon: \d[\d.]*\s[kM]B free needed to open it, 0 bytes free; free some space and start again\n$/,
      );
      // Nothing moved, shrunk or grew.
      assert.deepEqual(await filesBelow(dataHome, filler), before);
      await rm(filler);
      await withProgram({ dataHome }, async (program) => {
        assert.equal(await waitFor('the stored library', async () => (await storedCount(program)) || undefined), 2000);
      });
    });
  },
};
