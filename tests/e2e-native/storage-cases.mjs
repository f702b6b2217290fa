// End-to-end cases of writes the disk cannot take: exports to a full or read-only folder, and a
// data folder whose file system fills up. Each tells the user, and none is announced as saved.
import assert from 'node:assert/strict';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { button, exportJson, seedLibrary, toasts, userDirs, waitForToast } from './lifecycle-cases.mjs';
import { remount, withSmallFileSystem } from './support/small-file-system.mjs';
import { tempDir, withProgram } from './support/webdriver.mjs';

// A downloads folder named in a private config folder.
async function downloadsSetting() {
  const root = await tempDir('downloads');
  const downloads = join(root, 'downloads');
  const configHome = join(root, 'config');
  await mkdir(downloads, { recursive: true });
  await mkdir(configHome, { recursive: true });
  await userDirs(configHome, downloads);
  return { downloads, env: { XDG_CONFIG_HOME: configHome } };
}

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
};
