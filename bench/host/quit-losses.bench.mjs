// How often the real program loses a write made just before it quits: "N tried, M lost" for a
// large local-storage write then the window closed at once (four busy loops beside it), the
// overflow import closed 0 / 100 / 300 ms after its notification, SIGTERM right after a write,
// and, four busy loops beside it: a replace import killed right after its notification, a pull of
// 30,000 over 2,000, an import of 30,000 into 2,000 and a clear of 30,000, each killed right after
// its notification, the largest import the store takes closed or SIGTERMed at once, and one
// removal from a library of that size closed at once. Counts, not times: every figure should read 0 lost.
import { spawn, spawnSync } from 'node:child_process';
import { cp, readFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}
const { startProgram, tempDir, waitFor, sleep } = await import('../../tests/e2e-native/support/webdriver.mjs');
const sync = await import('../../tests/e2e-native/sync-cases.mjs');
const buildDir = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
process.env.QUILLON_BIN ??= join(buildDir, 'src/quillon');
// The test-only build reaches a loopback stand-in for the code-hosting service.
process.env.QUILLON_E2E_BIN ??= join(buildDir, 'src/quillon_e2e');
const TRIES = Number(process.env.QUILLON_BENCH_QUIT_TRIES ?? 50);
const IMPORT_TRIES = Number(process.env.QUILLON_BENCH_IMPORT_TRIES ?? 3);
const REPLACE_TRIES = Number(process.env.QUILLON_BENCH_REPLACE_TRIES ?? 10);
const LARGE_TRIES = Number(process.env.QUILLON_BENCH_LARGE_TRIES ?? 3);
const NOTICE_TRIES = Number(process.env.QUILLON_BENCH_NOTICE_TRIES ?? 10);
// Each of the kills after a notification alone: QUILLON_BENCH_PULL_KILL_TRIES and the like.
const killTries = (kind) => Number(process.env[`QUILLON_BENCH_${kind}_KILL_TRIES`] ?? NOTICE_TRIES);
const VALUE = 'q'.repeat(2_000_000);

async function once(dataHome, body, env = {}) {
  const program = await startProgram({ dataHome, env });
  try {
    return await body(program);
  } finally {
    await program.exitStatus().catch(() => undefined);
    await program.stop();
  }
}

async function storedLength(dataHome, key) {
  return once(dataHome, async (p) => {
    const n = await p.run('return (localStorage.getItem(args[0]) ?? "").length;', key);
    await p.closeWindow();
    return n;
  });
}

// An attempt answers whether the write was kept, or the count a restart showed beside the one
// it should have shown; a lost try's count is printed with the figure.
async function count(label, tries, attempt) {
  const lost = [];
  let failed = 0;
  for (let i = 0; i < tries; i++) {
    // A try the driver could not run (a session that never started on a loaded machine) is
    // neither kept nor lost: it is counted apart.
    const outcome = await attempt(i).catch((error) => {
      console.error(`${label}: a try did not run: ${error.message}`);
      return null;
    });
    if (outcome === null) {
      failed++;
      continue;
    }
    const kept = typeof outcome === 'object' ? outcome.shown === outcome.wanted : outcome;
    if (!kept) lost.push(typeof outcome === 'object' ? outcome.shown : '-');
  }
  const shown = lost.some((n) => n !== '-') ? ` (shown after a restart: ${lost.join(', ')})` : '';
  const notRun = failed > 0 ? `, ${failed} did not run` : '';
  console.log(`${label}: ${tries - failed} tried, ${lost.length} lost${shown}${notRun}`);
}

// Four busy loops beside the program, as on a loaded machine.
const busy = Array.from({ length: 4 }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
try {
  await count('local-storage write, window closed at once, 4 busy loops', TRIES, async () => {
    const dataHome = join(await tempDir('quit'), 'data');
    await once(dataHome, async (p) => {
      await p.run('localStorage.setItem("bench", args[0]); return true;', VALUE).then(() => p.closeWindow());
    });
    return (await storedLength(dataHome, 'bench')) === VALUE.length;
  });
} finally {
  for (const child of busy) child.kill();
}

await count('local-storage write, then SIGTERM', Math.min(TRIES, 20), async () => {
  const dataHome = join(await tempDir('term'), 'data');
  await once(dataHome, async (p) => {
    await p.run('localStorage.setItem("bench", args[0]); return true;', VALUE);
    process.kill(Number((await readFile(p.files.pid, 'utf8')).trim()), 'SIGTERM');
  });
  return (await storedLength(dataHome, 'bench')) === VALUE.length;
});

// 30,000 bookmarks overflow local storage into IndexedDB; the import's notification is the cue.
const BOOKMARKS = 30_000;
const bookmarkFile = (count, label = 'site') =>
  `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n${Array.from({ length: count }, (_, i) =>
    `<DT><A HREF="https://${label}${i}.test/page/${'x'.repeat(60)}">Site \u2019${i}</A>`).join('\n')}\n</DL><p>\n`;
const file = bookmarkFile(BOOKMARKS);

const programPid = async (p) => Number((await readFile(p.files.pid, 'utf8')).trim());

// Imports `text` through the Import page and waits for the notification that names `notice`.
async function importText(p, text, { replace = false, notice = 'Successfully imported' } = {}) {
  await waitFor('the page', () => p.run('return document.querySelector("[data-sidebar=menu-button]") ? true : undefined;'));
  await p.run(
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Import').click();
     const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
     await until(() => document.querySelector('input[type=file]'));
     if (args[1]) {
       await until(() => document.querySelector('label[for=replace-existing]'));
       document.querySelector('label[for=replace-existing]').click();
       await until(() => document.body.textContent.includes('This will delete all current bookmarks'));
     }
     const input = document.querySelector('input[type=file]');
     const transfer = new DataTransfer();
     transfer.items.add(new File([args[0]], 'big.html', { type: 'text/html' }));
     input.files = transfer.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));
     return true;`,
    text,
    replace,
  );
  await waitFor('the notification', async () =>
    (await p.run('return document.body.textContent.includes(args[0]);', notice)) || undefined, 600_000);
}

// The count the Bookmarks page shows after a start, or -1 when it shows none in time.
async function shownCount(dataHome, limitMs = 180_000) {
  return once(dataHome, async (p) => {
    const shown = await waitFor('the library', async () => {
      const text = await p.run('return document.querySelector("[data-bookmark-count]")?.textContent ?? "";');
      if (/\d/.test(text)) return text;
      const empty = await p.run('return document.body.textContent.includes("No bookmarks yet");');
      return empty ? '0' : undefined;
    }, limitMs).catch(() => '-1');
    await p.closeWindow();
    return Number(shown.replace(/[^\d-]/g, ''));
  });
}

// A data folder holding a library of `count`, made once and copied for each try.
async function libraryFolder(count, label) {
  const dataHome = join(await tempDir(`library-${count}`), 'data');
  await once(dataHome, async (p) => {
    await importText(p, bookmarkFile(count, label));
    await p.closeWindow();
  });
  const shown = await shownCount(dataHome);
  if (shown !== count) throw new Error(`the library of ${count} was stored as ${shown}`);
  return dataHome;
}
async function copyOf(dataHome) {
  const copy = join(await tempDir('copy'), 'data');
  // The running program's socket is no part of its data.
  await cp(dataHome, copy, { recursive: true, filter: (path) => !path.endsWith('instance.socket') });
  return copy;
}

for (const delay of [0, 100, 300]) {
  await count(`overflow import of ${BOOKMARKS}, closed ${delay} ms after its notification`, IMPORT_TRIES, async () => {
    const dataHome = join(await tempDir('overflow'), 'data');
    await once(dataHome, async (p) => {
      await importText(p, file);
      await sleep(delay);
      await p.closeWindow();
    });
    return { shown: await shownCount(dataHome, 30_000), wanted: BOOKMARKS };
  });
}

// Waits for the notification that holds `notice`, then kills the program at once. A try whose
// change the page says was not kept announces nothing: it did not run, and says what it was told.
async function killedAfter(p, notice) {
  const shown = await waitFor(`"${notice}"`, async () => {
    const texts = await p.run('return [...document.querySelectorAll("[data-sonner-toast]")].map((t) => t.textContent);');
    return texts.find((t) => t.includes(notice) || /not being saved|could not be saved/.test(t));
  }, 600_000);
  if (!shown.includes(notice)) throw new Error(`told instead: "${shown}"`);
  process.kill(await programPid(p), 'SIGKILL');
}

const clickButton = (p, text) =>
  waitFor(`the "${text}" button`, () =>
    p.run(`const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === args[0] && !e.disabled); b?.click(); return b ? true : undefined;`, text), 180_000);

const OLD = 2_000;
const libraryList = (count, label) =>
  JSON.stringify(Array.from({ length: count }, (_, i) => ({
    id: `${label}${i}`, title: `${label} ${i}`, url: `https://${label}${i}.test/page/${'x'.repeat(60)}`, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '',
  })));

// A pull of 30,000 over 2,000, an import of 30,000 into 2,000 and a clear of 30,000, each killed
// right after its notification: what the notification announced must be there after a restart.
async function noticeKills() {
  if (NOTICE_TRIES === 0) return;
  const older = await libraryFolder(OLD, 'old');
  const service = await sync.fakeService({ content: Buffer.from(libraryList(BOOKMARKS, 'pulled')).toString('base64'), sha: 'sha-pulled' });
  const e2e = { QUILLON_BIN: process.env.QUILLON_E2E_BIN };
  try {
    await count(`pull of ${BOOKMARKS} over ${OLD}, killed right after its notification, 4 busy loops`, killTries('PULL'), async () => {
      const dataHome = await copyOf(older);
      await once(dataHome, async (p) => {
        await p.run('localStorage.setItem("quillon-e2e-service-origin", args[0]); localStorage.setItem("quillon-github-repo", args[1]); return true;',
          service.origin, JSON.stringify(sync.REPO));
        await sync.connectThroughTokenScreen(p);
        await sync.openSyncSection(p);
        await clickButton(p, 'Pull from GitHub');
        await clickButton(p, 'Pull and Replace');
        await killedAfter(p, `Pulled ${BOOKMARKS} bookmarks from GitHub`);
      }, e2e);
      return { shown: await shownCount(dataHome), wanted: BOOKMARKS };
    });
  } finally {
    await service.close();
  }

  await count(`import of ${BOOKMARKS} into ${OLD}, killed right after its notification, 4 busy loops`, killTries('IMPORT'), async () => {
    const dataHome = await copyOf(older);
    await once(dataHome, async (p) => {
      await importText(p, file, { notice: `Successfully imported ${BOOKMARKS} bookmarks` });
      process.kill(await programPid(p), 'SIGKILL');
    });
    return { shown: await shownCount(dataHome), wanted: BOOKMARKS + OLD };
  });

  const full = killTries('CLEAR') > 0 ? await libraryFolder(BOOKMARKS, 'full') : undefined;
  await count(`clear of ${BOOKMARKS}, killed right after its notification, 4 busy loops`, killTries('CLEAR'), async () => {
    const dataHome = await copyOf(full);
    await once(dataHome, async (p) => {
      // Asked for once, as soon as the start allows it.
      await clickButton(p, 'Clear Bookmarks');
      await clickButton(p, 'Clear All');
      await killedAfter(p, 'All bookmarks cleared');
    });
    return { shown: await shownCount(dataHome), wanted: 0 };
  });
}

const LARGEST = 250_000;
const busyAgain = Array.from({ length: 4 }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
try {
  // Either library, whole, is kept; anything else (none, a mix) is lost.
  const stored = REPLACE_TRIES > 0 ? await libraryFolder(BOOKMARKS, 'old') : undefined;
  const replacing = bookmarkFile(BOOKMARKS, 'new');
  await count(`replace import of ${BOOKMARKS} over ${BOOKMARKS}, killed at once, 4 busy loops`, REPLACE_TRIES, async () => {
    const dataHome = await copyOf(stored);
    await once(dataHome, async (p) => {
      await importText(p, replacing, { replace: true, notice: `Replaced with ${BOOKMARKS} bookmarks` });
      process.kill(await programPid(p), 'SIGKILL');
    });
    return { shown: await shownCount(dataHome), wanted: BOOKMARKS };
  });

  await noticeKills();

  const largest = bookmarkFile(LARGEST);
  for (const [how, end] of [
    ['closed', (p) => p.closeWindow()],
    ['SIGTERMed', async (p) => process.kill(await programPid(p), 'SIGTERM')],
  ]) {
    await count(`import of ${LARGEST}, ${how} at once, 4 busy loops`, LARGE_TRIES, async () => {
      const dataHome = join(await tempDir('largest'), 'data');
      await once(dataHome, async (p) => {
        await importText(p, largest);
        await end(p);
      });
      return { shown: await shownCount(dataHome), wanted: LARGEST };
    });
  }

  const large = LARGE_TRIES > 0 ? await libraryFolder(LARGEST, 'large') : undefined;
  await count(`one removal from ${LARGEST}, closed at once, 4 busy loops`, LARGE_TRIES, async () => {
    const dataHome = await copyOf(large);
    await once(dataHome, async (p) => {
      const shown = 'return Number((document.querySelector("[data-bookmark-count]")?.textContent ?? "").replace(/\\D/g, ""));';
      await waitFor('the library', async () => ((await p.run(shown)) === LARGEST ? true : undefined), 180_000);
      await waitFor('a bookmark removed', () =>
        p.run(`const remove = document.querySelector(':is([aria-label^="Delete "], [aria-label^="Remove "])'); remove?.click(); return remove ? true : undefined;`));
      await waitFor('the count to drop', async () => ((await p.run(shown)) === LARGEST - 1 ? true : undefined), 180_000);
      await p.closeWindow();
    });
    return { shown: await shownCount(dataHome), wanted: LARGEST - 1 };
  });
} finally {
  for (const child of busyAgain) child.kill();
}
