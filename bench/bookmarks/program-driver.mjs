// Driving the real program (WebKitGTK under Xvfb, through WebKitWebDriver) for the benchmarks:
// a start that survives a busy machine, a library seeded into the program's own storage, and
// the probes placed before the application's script has drawn anything.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as webdriver from '../../tests/e2e-native/support/webdriver.mjs';
import { generateLibrary } from './library.mjs';
import { installPageProbes, installProbes, storeLibrary } from './page-probes.mjs';

export const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
export const PROGRAM = join(build, 'src/quillon');
export const BARE_VIEW = join(build, 'bench/host/host_bare_view');
export const APP = 'quillon://localhost';
// Beyond what local storage holds, the store keeps the list in IndexedDB.
export const LOCAL_STORAGE_LIMIT = 20_000;

/** A benchmark needs a display and a private session: when outside one, runs itself again inside one. */
export function inTestSession(moduleUrl) {
  if (process.env.QUILLON_TEST_SESSION === '1') return;
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(moduleUrl)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

// In the page: resolves once `probe()` is true, looking again on every task.
export const untilInPage = (probe) => `await new Promise((done) => { const look = () => (${probe}) ? done() : setTimeout(look, 4); look(); });`;

// On a busy machine the driver may ask for the view before the window has one: start again.
export async function startProgram(options) {
  // A scroll of many slow frames outlasts the driver's default 30 s for one script.
  const capabilities = { ...options.capabilities, timeouts: { script: 600_000 } };
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await webdriver.startProgram({ ...options, capabilities });
    } catch (error) {
      if (attempt === 5 || !/session not created/.test(String(error))) throw error;
    }
  }
}

// The engine writes local storage on its own schedule, and a quit right after a write may lose
// it: the seed is given time, then read back by a start of its own, and stored again if lost.
export async function seedProgram(dataHome, count) {
  for (let attempt = 1; ; attempt += 1) {
    const program = await startProgram({ dataHome, env: { QUILLON_BIN: PROGRAM } });
    let kept;
    try {
      // A document of the app origin that runs no application, so nothing writes the list back.
      await program.navigate(`${APP}/icon.svg`);
      kept = await program.run(`return localStorage.getItem('quillon-bookmarks') !== null;`);
      if (!kept) {
        await program.run(`await (${storeLibrary})({ text: JSON.stringify((${generateLibrary})(${count})), overflow: ${count > LOCAL_STORAGE_LIMIT} });
          await new Promise((done) => setTimeout(done, 3000));`);
      }
      await program.closeWindow();
      await program.exitStatus();
    } finally {
      await program.stop();
    }
    if (kept) return;
    if (attempt === 5) throw new Error(`the program kept no library of ${count}`);
  }
}

// The probes must be in the page before the application's script has drawn anything: with no
// wait for the page to load, the driver reaches the document while its script still loads.
export async function probeBeforeStart(program) {
  const install = `(${installProbes})(); (${installPageProbes})();`;
  return webdriver.waitFor(
    'the page document',
    async () => {
      const state = await program.call('POST', '/execute/sync', {
        script: `const root = document.getElementById('root');
          if (location.origin !== '${APP}' || root === null) return 'wait';
          if (root.childElementCount > 0) return 'late';
          ${install}
          return 'installed';`,
        args: [],
      });
      return state === 'wait' ? undefined : state;
    },
    60_000,
  );
}
