// A small WebDriver client for the real program: WebKitWebDriver starts it through the launch
// wrapper, which records its standard error and exit status. Only 127.0.0.1 is ever reached.
import { spawn } from 'node:child_process';
import { mkdtemp, open, readFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const WRAPPER = join(here, 'launch-wrapper.sh');

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function requireEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run through ctest)`);
  return value;
}

export async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

export async function tempDir(label) {
  return mkdtemp(join(tmpdir(), `quillon-e2e-${label}-`));
}

// Waits until `probe` yields a value other than undefined; fails after `limitMs`.
export async function waitFor(what, probe, limitMs = 60_000) {
  const start = Date.now();
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() - start > limitMs) throw new Error(`gave up waiting for ${what}`);
    await sleep(50);
  }
}

async function readOrUndefined(path) {
  try {
    return await readFile(path, 'utf8');
  } catch {
    return undefined;
  }
}

// Calls the driver at `base`; a reply that carries an error rejects with it.
function driverCall(base) {
  return async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`${method} ${path}: ${reply.value.error} ${reply.value.message}`);
    return reply.value;
  };
}

/** The key under which WebDriver passes an element. */
export const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// True once no animation or transition that ends moves the element or anything it sits in.
const AT_REST = `const [element] = args;
  const moving = document.getAnimations().some((a) =>
    a.playState === 'running' && a.effect?.target?.contains(element) && a.effect.getComputedTiming().endTime !== Infinity);
  return moving ? undefined : true;`;

// Runs `body` as an async function in the session's page; its return value comes back. The
// driver hands an undefined value back as null, which would end every `waitFor` at its first
// look: undefined is told apart on the page's side.
function runInPage(call, session, body, args) {
  return call('POST', `${session}/execute/async`, {
    script: `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done(value === undefined ? { none: true } : { value }), (error) => done({ error: String(error) }));`,
    args,
  }).then((r) => {
    if (r && 'error' in r) return Promise.reject(new Error(r.error));
    return r?.none === true ? undefined : r?.value;
  });
}

/**
 * One run of the program under WebDriver. `env` adds to the environment; every run gets its
 * own XDG_DATA_HOME unless `dataHome` names one to share. `capabilities` adds to the session's
 * (a page load strategy of "none" lets a script reach the page before its own scripts run).
 */
export async function startProgram({ dataHome, env = {}, capabilities = {} } = {}) {
  const work = await tempDir('run');
  const port = await freePort();
  const files = { status: join(work, 'status'), stderr: join(work, 'stderr'), pid: join(work, 'pid') };
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], {
    stdio: 'ignore',
    env: {
      ...process.env,
      XDG_DATA_HOME: dataHome ?? join(work, 'data'),
      ...env,
      QUILLON_WEBVIEW_AUTOMATION: 'true',
      QUILLON_STATUS_FILE: files.status,
      QUILLON_STDERR_FILE: files.stderr,
      QUILLON_PID_FILE: files.pid,
    },
  });
  const base = `http://127.0.0.1:${port}`;
  const call = driverCall(base);
  await waitFor('the WebDriver service', async () => {
    try {
      await fetch(`${base}/status`);
      return true;
    } catch {
      return undefined;
    }
  });
  const endDriver = async () => {
    driver.kill();
    await new Promise((done) => (driver.exitCode !== null ? done() : driver.once('exit', done)));
  };
  let session;
  try {
    session = await call('POST', '/session', {
      capabilities: { alwaysMatch: { ...capabilities, 'webkitgtk:browserOptions': { binary: WRAPPER, args: [] } } },
    });
  } catch (error) {
    // A session that failed leaves nothing running behind it: the program, then the driver.
    const pid = Number((await readOrUndefined(files.pid))?.trim());
    if (pid && (await readOrUndefined(files.status)) === undefined) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {}
    }
    await endDriver();
    throw error;
  }
  const s = `/session/${session.sessionId}`;

  const program = {
    files,
    call: (method, path, body) => call(method, s + path, body),
    title: () => call('GET', `${s}/title`),
    url: () => call('GET', `${s}/url`),
    navigate: (url) => call('POST', `${s}/url`, { url }),
    rect: () => call('GET', `${s}/window/rect`),
    setRect: (rect) => call('POST', `${s}/window/rect`, rect),
    // Runs `body` as an async function in the page; its return value comes back.
    run: (body, ...args) => runInPage(call, s, body, args),
    find: (css) =>
      call('POST', `${s}/element`, { using: 'css selector', value: css }).then((e) => Object.values(e)[0]),
    // The click lands where the element is drawn when the engine gets to it, and one still
    // moving in (a dialog as it opens, on a busy machine) is missed: it waits for it to come to rest.
    click: async (element) => {
      await waitFor('the element to come to rest', () => runInPage(call, s, AT_REST, [{ [ELEMENT]: element }]));
      return call('POST', `${s}/element/${element}/click`, {});
    },
    actions: (actions) => call('POST', `${s}/actions`, { actions }),
    closeWindow: () => call('DELETE', `${s}/window`),
    stderr: async () => (await readOrUndefined(files.stderr)) ?? '',
    // The program's exit status once it has ended on its own.
    exitStatus: () =>
      waitFor('the program to exit', async () => {
        const text = await readOrUndefined(files.status);
        return text && text.trim() !== '' ? Number(text.trim()) : undefined;
      }),
    // Ends whatever is still running: the program first, then the driver.
    async stop() {
      const pid = Number((await readOrUndefined(files.pid))?.trim());
      if (pid && (await readOrUndefined(files.status)) === undefined) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {}
      }
      await endDriver();
    },
  };
  return program;
}

/** Runs a program directly (no driver) and collects its outcome. */
export function runDirect(binary, args, { env = {}, limitMs = 60_000 } = {}) {
  return new Promise((done, fail) => {
    const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      fail(new Error(`${binary} ${args.join(' ')} did not end`));
    }, limitMs);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      done({ code, signal, stdout, stderr });
    });
  });
}

/** Runs `body` with a started program and stops the program whatever happens. */
export async function withProgram(options, body) {
  const program = await startProgram(options);
  try {
    return await body(program);
  } finally {
    await program.stop();
  }
}

/**
 * The program started on its own with the engine's automation server on, and a driver that
 * attaches to it: sessions come and go (the driver drops one whose page process ended) while
 * the program, and what it holds, stays. `env` adds to its environment. Ends the program
 * whatever happens.
 */
export async function withAttachedProgram(dataHome, body, env = {}) {
  const work = await tempDir('attached');
  const stderrFile = join(work, 'stderr');
  const [inspector, port] = [await freePort(), await freePort()];
  const errors = await open(stderrFile, 'w');
  const child = spawn(requireEnv('QUILLON_BIN'), [], {
    stdio: ['ignore', 'ignore', errors.fd],
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome, QUILLON_WEBVIEW_AUTOMATION: 'true', WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` },
  });
  const exit = new Promise((done) => child.once('exit', (code) => done(code)));
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspector}`], { stdio: 'ignore' });
  const call = driverCall(`http://127.0.0.1:${port}`);
  const program = {
    pid: child.pid,
    // The driver and the engine's server may still be starting.
    async session() {
      const { sessionId } = await waitFor('a session on the program', () =>
        call('POST', '/session', { capabilities: { alwaysMatch: {} } }).catch(() => undefined),
      );
      const s = `/session/${sessionId}`;
      return {
        run: (script, ...args) => runInPage(call, s, script, args),
        closeWindow: () => call('DELETE', `${s}/window`),
        end: () => call('DELETE', s).catch(() => undefined),
      };
    },
    exited: () => exit,
    stderr: () => readFile(stderrFile, 'utf8'),
  };
  try {
    return await body(program);
  } finally {
    if (child.exitCode === null) child.kill('SIGKILL');
    driver.kill();
    await exit;
    await errors.close();
  }
}
