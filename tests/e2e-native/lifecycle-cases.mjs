// End-to-end cases of the program's life: closing and quitting without losing a write, one
// program per data folder, downloads, and files dropped from another X client.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmod, mkdir, readdir, readFile, symlink, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';

import { seedLibrary } from './support/library.mjs';
import { requireEnv, runDirect, tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const run = promisify(execFile);
const DRAG_BIN = () => join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'drag_source_app');
const QUIT_LIMIT_LINE = 'quit without waiting any longer for the web engine to finish writing (limit reached)';
const UNFINISHED_LINE = 'quit before the page said its changes were written (it stopped answering); they may be missing';
const MAY_BE_MISSING = 'Quillon was closed before it finished saving. Your last changes may be missing.';
// How long a page's silence must last to count as stopped, for a page on a busy two-core machine.
const STOPPED_AFTER_MS = 5000;

export const programPid = async (program) => Number((await readFile(program.files.pid, 'utf8')).trim());

async function freshDataHome() {
  return join(await tempDir('data'), 'data');
}

// The page's own buttons, found by their text once the page has rendered.
export async function button(program, text) {
  return waitFor(`the "${text}" button`, () =>
    program
      .call('POST', '/element', { using: 'xpath', value: `//button[normalize-space()='${text}']` })
      .then((element) => Object.values(element)[0])
      .catch(() => undefined),
  );
}

export const toasts = (program) =>
  program.run(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);`);

/** Answers the text of the first notification that holds `text`, once one shows. */
export async function waitForToast(program, text) {
  return waitFor(`the notification "${text}"`, async () => (await toasts(program)).find((t) => t.includes(text)));
}

async function storedLength(dataHome, key) {
  return withProgram({ dataHome }, (program) =>
    program.run('return (localStorage.getItem(args[0]) ?? "").length;', key),
  );
}

function userDirs(configHome, downloads) {
  return writeFile(join(configHome, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
}

// A downloads folder named in a private config folder.
export async function downloadsSetting() {
  const root = await tempDir('downloads');
  const downloads = join(root, 'downloads');
  const configHome = join(root, 'config');
  await mkdir(downloads, { recursive: true });
  await mkdir(configHome, { recursive: true });
  await userDirs(configHome, downloads);
  return { downloads, env: { XDG_CONFIG_HOME: configHome } };
}

export async function exportJson(program) {
  await program.click(await button(program, 'Export'));
  await program.click(await button(program, 'Export as JSON'));
}

// Where the drop zone's middle is on the screen: the window's place plus the zone's in the page.
export async function dropZoneOnScreen(program) {
  await program.click(await button(program, 'Import'));
  const zone = await waitFor('the drop zone', () => program.find('[data-testid="drop-zone"]').catch(() => undefined));
  const rect = await program.call('GET', `/element/${zone}/rect`);
  const { stdout } = await run('xwininfo', ['-name', 'Quillon']);
  const at = (axis) => Number(stdout.match(new RegExp(`Absolute upper-left ${axis}:\\s+(-?\\d+)`))[1]);
  return [Math.round(at('X') + rect.x + rect.width / 2), Math.round(at('Y') + rect.y + rect.height / 2)];
}

export async function dragFiles(point, paths) {
  const uris = paths.map((path) => 'file://' + path.split('/').map(encodeURIComponent).join('/'));
  await run(DRAG_BIN(), [String(point[0]), String(point[1]), ...uris], { timeout: 60_000 });
}

const bookmarkFile = (url, title) =>
  `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n<DT><A HREF="${url}">${title}</A>\n</DL><p>\n`;

export const cases = {
  async close_waits_for_the_pages_pending_write() {
    const dataHome = await freshDataHome();
    const late = 'l'.repeat(1_000_000);
    await withProgram({ dataHome }, async (program) => {
      // A store whose write is still under way when the close comes: the close waits for it.
      await program.run(
        `// Kept in place even if the page's own store sets its flush later.
         const late = () => new Promise((done) => setTimeout(() => {
           localStorage.setItem('quillon-e2e-late', args[0]);
           done();
         }, 400));
         Object.defineProperty(window, '__QUILLON_FLUSH__', { get: () => late, set: () => {}, configurable: true });
         localStorage.setItem('quillon-e2e-now', args[0]);
         return true;`,
        late,
      );
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
      assert.equal(await program.stderr(), '');
    });
    await withProgram({ dataHome }, async (program) => {
      const lengths = await program.run(
        'return ["quillon-e2e-now", "quillon-e2e-late"].map((k) => (localStorage.getItem(k) ?? "").length);',
      );
      assert.deepEqual(lengths, [late.length, late.length]);
    });
  },

  async quit_signals_keep_a_write_made_just_before() {
    const dataHome = await freshDataHome();
    // Three of them stay within the engine's 5 MiB for the origin.
    const value = 's'.repeat(1_500_000);
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
      await withProgram({ dataHome }, async (program) => {
        await program.run('localStorage.setItem("quillon-e2e-" + args[1], args[0]); return true;', value, signal);
        process.kill(await programPid(program), signal);
        assert.equal(await program.exitStatus(), 0, signal);
        assert.equal(await program.stderr(), '', signal);
      });
    }
    await withProgram({ dataHome }, async (program) => {
      const lengths = await program.run(
        'return ["SIGTERM", "SIGINT", "SIGHUP"].map((s) => (localStorage.getItem("quillon-e2e-" + s) ?? "").length);',
      );
      assert.deepEqual(lengths, [value.length, value.length, value.length]);
    });
  },

  async a_page_that_never_answers_still_lets_the_program_quit_and_the_next_start_says_so() {
    const dataHome = await freshDataHome();
    await withProgram({ dataHome }, async (program) => {
      await program.title();
      // The page's thread never comes back: neither the flush nor the engine can finish. Nothing
      // waits on the script that loops: a loop set off by a timer could start before the reply
      // to the script that set it had left, and that wait never ended.
      program.run('for (;;) {}').catch(() => {});
      // Signalled only once the page has stopped answering: a flush that began before the loop
      // would finish, and the quit would rightly say nothing. A busy page still answers well
      // within the window; one that looks stopped before the loop began would make that flush.
      await waitFor('the page to stop answering', async () => {
        const answered = program.run('return true;').then(
          () => true,
          () => true,
        );
        const late = new Promise((done) => setTimeout(() => done(false), STOPPED_AFTER_MS));
        return (await Promise.race([answered, late])) ? undefined : true;
      });
      process.kill(await programPid(program), 'SIGTERM');
      assert.equal(await program.exitStatus(), 0);
      // The engine's stuck page process may report its own forced end; only our lines count.
      const lines = (await program.stderr()).split('\n').filter((l) => l && !l.includes('(WebKitWebProcess:'));
      assert.ok(lines.length >= 1 && lines.length <= 2 && lines[0] === UNFINISHED_LINE, lines.join('\n'));
      assert.ok(lines.slice(1).every((l) => l === QUIT_LIMIT_LINE), lines.join('\n'));
    });
    // Told once, at the next start.
    await withProgram({ dataHome }, async (program) => {
      await waitForToast(program, MAY_BE_MISSING);
      await program.closeWindow();
      assert.equal(await program.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      await button(program, 'Import');
      assert.ok(!(await toasts(program)).some((t) => t.includes(MAY_BE_MISSING)));
    });
  },

  async a_second_start_hands_over_and_nothing_is_lost() {
    const dataHome = await freshDataHome();
    await withProgram({ dataHome }, async (first) => {
      await seedLibrary(first, 100);
      await button(first, 'Import');
      const second = await runDirect(requireEnv('QUILLON_BIN'), [], { env: { XDG_DATA_HOME: dataHome } });
      assert.equal(second.code, 0);
      assert.equal(second.stderr, '');
      const { stdout } = await run('xwininfo', ['-root', '-tree']);
      assert.equal(stdout.split('\n').filter((l) => /"Quillon":/.test(l)).length, 1, stdout);
      // The first program's changes after the hand-over are the ones kept.
      await first.run(
        `const list = JSON.parse(localStorage.getItem('quillon-bookmarks'));
         for (let i = 0; i < 20; i++) list.push({ id: 'n' + i, url: 'https://new' + i + '.test/', title: 'New', folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });
         localStorage.setItem('quillon-bookmarks', JSON.stringify(list));
         return true;`,
      );
      await first.closeWindow();
      assert.equal(await first.exitStatus(), 0);
    });
    await withProgram({ dataHome }, async (program) => {
      assert.equal(await program.run('return JSON.parse(localStorage.getItem("quillon-bookmarks")).length;'), 120);
    });
  },

  async exports_never_replace_a_file() {
    const { downloads, env } = await downloadsSetting();
    const own = 'the user\u2019s own file\n';
    await writeFile(join(downloads, 'bookmarks.json'), own);
    await withProgram({ env }, async (program) => {
      await seedLibrary(program, 3);
      for (let i = 0; i < 3; i++) await exportJson(program);
      const names = await waitFor('three exports', async () => {
        const files = (await readdir(downloads)).sort();
        return files.length === 4 && !files.some((f) => f.endsWith('.part')) ? files : undefined;
      });
      assert.deepEqual(names, ['bookmarks (1).json', 'bookmarks (2).json', 'bookmarks (3).json', 'bookmarks.json']);
      assert.equal(await readFile(join(downloads, 'bookmarks.json'), 'utf8'), own);
      const exported = await Promise.all(names.slice(0, 3).map((n) => readFile(join(downloads, n), 'utf8')));
      assert.equal(new Set(exported).size, 1);
      assert.match(exported[0], /"url": "https:\/\/site2\.test\/"/);
    });
  },

  async a_download_that_cannot_be_saved_is_told_and_leaves_nothing() {
    const root = await tempDir('downloads');
    const downloads = join(root, 'downloads');
    const configHome = join(root, 'config');
    await mkdir(downloads, { recursive: true });
    await mkdir(configHome, { recursive: true });
    // Root writes wherever a mode allows; the kernel's own folder refuses even root.
    const readOnly = process.getuid() === 0 ? '/proc' : downloads;
    await userDirs(configHome, readOnly);
    await chmod(downloads, 0o555);
    await withProgram({ env: { XDG_CONFIG_HOME: configHome } }, async (program) => {
      await seedLibrary(program, 3);
      await exportJson(program);
      await waitForToast(program, 'Could not save bookmarks.json');
      assert.deepEqual((await readdir(readOnly)).filter((name) => name.startsWith('bookmarks')), []);
    });
  },

  async a_file_dropped_from_the_desktop_is_imported() {
    const folder = await tempDir('drop');
    const file = join(folder, 'dropped bookmarks.html');
    await writeFile(file, bookmarkFile('https://dropped.test/', 'Dropped'));
    await withProgram({}, async (program) => {
      await dragFiles(await dropZoneOnScreen(program), [file]);
      await waitForToast(program, 'Successfully imported 1 bookmarks');
      await waitFor('the result card', async () =>
        (await program.run('return document.body.textContent.includes("Import Complete");')) || undefined,
      );
      const stored = await program.run('return JSON.parse(localStorage.getItem("quillon-bookmarks") ?? "[]").map((b) => b.url);');
      assert.deepEqual(stored, ['https://dropped.test/']);
      assert.equal(await program.url(), 'quillon://localhost/');
    });
  },

  async a_dropped_folder_or_unreadable_file_is_refused_with_a_notification() {
    const root = await tempDir('drop');
    const folder = join(root, 'exports.html');
    // Listed by the file manager, gone by the time it is read: unreadable even for root.
    const gone = join(root, 'gone.html');
    await mkdir(folder);
    await symlink(join(root, 'moved-away.html'), gone);
    await withProgram({}, async (program) => {
      const point = await dropZoneOnScreen(program);
      await dragFiles(point, [folder]);
      await waitForToast(program, 'exports.html is a folder, not a file');
      await dragFiles(point, [gone]);
      await waitForToast(program, 'No such file or directory');
      assert.equal(await program.run('return localStorage.getItem("quillon-bookmarks") ?? "[]";'), '[]');
      assert.equal(await program.url(), 'quillon://localhost/');
    });
  },
};
