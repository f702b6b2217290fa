// How often the real program loses a write made just before it quits: "N tried, M lost" for a
// large local-storage write then the window closed at once (four busy loops beside it), the
// overflow import closed 0 / 100 / 300 ms after its notification, and SIGTERM right after a
// write. Counts, not times: every figure should read 0 lost.
import { spawn, spawnSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}
const { startProgram, tempDir, waitFor, sleep } = await import('../../tests/e2e-native/support/webdriver.mjs');
process.env.QUILLON_BIN ??= join(process.env.QUILLON_BUILD_DIR ?? join(root, 'build'), 'src/quillon');
const TRIES = Number(process.env.QUILLON_BENCH_QUIT_TRIES ?? 50);
const IMPORT_TRIES = Number(process.env.QUILLON_BENCH_IMPORT_TRIES ?? 3);
const VALUE = 'q'.repeat(2_000_000);

async function once(dataHome, body) {
  const program = await startProgram({ dataHome });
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

async function count(label, tries, attempt) {
  let lost = 0;
  for (let i = 0; i < tries; i++) if (!(await attempt(i))) lost++;
  console.log(`${label}: ${tries} tried, ${lost} lost`);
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
const file = `<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n${Array.from({ length: BOOKMARKS }, (_, i) =>
  `<DT><A HREF="https://site${i}.test/page/${'x'.repeat(60)}">Site \u2019${i}</A>`).join('\n')}\n</DL><p>\n`;
for (const delay of [0, 100, 300]) {
  await count(`overflow import of ${BOOKMARKS}, closed ${delay} ms after its notification`, IMPORT_TRIES, async () => {
    const dataHome = join(await tempDir('overflow'), 'data');
    await once(dataHome, async (p) => {
      await waitFor('the page', () => p.run('return document.querySelector("nav button") ? true : undefined;'));
      await p.run(
        `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Import').click();
         await new Promise((r) => setTimeout(r, 300));
         const input = document.querySelector('input[type=file]');
         const transfer = new DataTransfer();
         transfer.items.add(new File([args[0]], 'big.html', { type: 'text/html' }));
         input.files = transfer.files;
         input.dispatchEvent(new Event('change', { bubbles: true }));
         return true;`,
        file,
      );
      await waitFor('the notification', async () =>
        (await p.run('return document.body.textContent.includes("Successfully imported");')) || undefined, 120_000);
      await sleep(delay);
      await p.closeWindow();
    });
    return once(dataHome, async (p) => {
      const n = await waitFor('the library', async () => {
        const shown = await p.run('return document.querySelector("[data-bookmark-count]")?.textContent ?? "";');
        return /\d/.test(shown) ? shown : undefined;
      }, 30_000).catch(() => '');
      await p.closeWindow();
      return n.includes(String(BOOKMARKS)) || n.includes(BOOKMARKS.toLocaleString('en-US'));
    });
  });
}
