// End-to-end cases of the one program per data folder, met by a hostile setup: symbolic links
// where the lock or the socket belongs, and a later start whose way to the first program is
// squatted or dead.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { access, mkdir, readFile, realpath, symlink, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';

import { requireEnv, runDirect, tempDir, waitFor, withProgram } from './support/webdriver.mjs';

const DATA_FOLDER = 'io.tarnwick.quillon';
const NOT_FOLLOWED = 'it is a symbolic link, which Quillon does not follow';
const DOES_NOT_ANSWER = 'another Quillon keeps running on the data folder and does not answer: ';
const FATAL_STATUS = 101;
// What a user waits for a window before starting again, beyond what any start that ends at once
// costs on this machine in the same run (spawning and loading the program when the machine is loaded).
const REACH_LIMIT_MS = 5000;

const missing = (path) => access(path).then(() => false, () => true);

// How long a start takes that the program ends at once (a dangling link at the lock), in ms.
async function startThatEndsAtOnce() {
  const dataHome = await tempDir('floor');
  await mkdir(join(dataHome, DATA_FOLDER), { recursive: true });
  await symlink(join(dataHome, 'nowhere'), join(dataHome, DATA_FOLDER, 'instance.lock'));
  const started = Date.now();
  const run = await runDirect(requireEnv('QUILLON_BIN'), [], { env: { XDG_DATA_HOME: dataHome }, limitMs: 60_000 });
  assert.equal(run.code, FATAL_STATUS, run.stderr);
  return Date.now() - started;
}

// The abstract name the program takes for a data folder too deep for a socket path, without a
// runtime folder: its user and a digest of the folder's real path.
async function abstractName(folder) {
  const digest = createHash('sha256').update(await realpath(folder)).digest('hex').slice(0, 32);
  return `quillon-${process.getuid()}-${digest}`;
}

const LISTENER_BIN = () => join(dirname(requireEnv('QUILLON_FAULT_BIN')), 'abstract_listener_app');

// A listener of the test's own on `name`, taken exactly as the program asks for it: `answer` is
// what it writes back whenever it hears something, nothing when it stays silent. `uid` runs it as
// another user. Answers the way to let it go, which may be taken more than once.
async function squat(name, { answer, uid } = {}) {
  const args = answer === undefined ? [name] : [name, answer];
  const ids = uid === undefined ? {} : { uid, gid: uid };
  const child = spawn(LISTENER_BIN(), args, { ...ids, stdio: ['ignore', 'pipe', 'inherit'] });
  let heard = '';
  child.stdout.on('data', (d) => (heard += d));
  const ended = new Promise((done) => child.once('exit', done));
  await waitFor('the listener to take the name', () => (heard.includes('listening') ? true : child.exitCode !== null ? false : undefined));
  assert.equal(child.exitCode, null, `the listener could not take ${name}`);
  return async () => {
    child.kill();
    await ended;
  };
}

export const cases = {
  async a_symbolic_link_at_the_lock_is_refused_and_its_target_never_made() {
    const root = await tempDir('lock-link');
    const userFile = join(root, 'notes.txt');
    await writeFile(userFile, "the user's own");
    const rows = [
      ['a dangling link', join(root, 'made-by-the-link')],
      ["a link to a file of the user's", userFile],
    ];
    for (const [what, target] of rows) {
      const dataHome = await tempDir('data');
      const lock = join(dataHome, DATA_FOLDER, 'instance.lock');
      await mkdir(join(dataHome, DATA_FOLDER), { recursive: true });
      await symlink(target, lock);
      const run = await runDirect(requireEnv('QUILLON_BIN'), [], { env: { XDG_DATA_HOME: dataHome }, limitMs: 30_000 });
      assert.equal(run.code, FATAL_STATUS, `${what}: ${run.stderr}`);
      assert.ok(run.stderr.includes(`cannot use the data folder ${lock}: ${NOT_FOLLOWED}\n`), `${what}: ${run.stderr}`);
      assert.ok(await missing(join(root, 'made-by-the-link')), `${what}: the link's target was made`);
      assert.equal(await readFile(userFile, 'utf8'), "the user's own", what);
    }
  },

  async a_symbolic_link_at_the_socket_is_said_and_a_later_start_told_why() {
    const root = await tempDir('socket-link');
    const dataHome = join(root, 'data');
    const socket = join(dataHome, DATA_FOLDER, 'instance.socket');
    await mkdir(join(dataHome, DATA_FOLDER), { recursive: true });
    await symlink(join(root, 'made-by-the-link'), socket);
    await withProgram({ dataHome }, async (first) => {
      const line = `${socket}: ${NOT_FOLLOWED}`;
      await waitFor('the line on the link', async () => ((await first.stderr()).includes(`${line}\n`) ? true : undefined));
      const second = await runDirect(requireEnv('QUILLON_BIN'), [], { env: { XDG_DATA_HOME: dataHome }, limitMs: 60_000 });
      assert.equal(second.code, FATAL_STATUS, second.stderr);
      assert.ok(second.stderr.includes(`${DOES_NOT_ANSWER}${join(dataHome, DATA_FOLDER)} (${line})\n`), second.stderr);
      assert.ok(await missing(join(root, 'made-by-the-link')), "the link's target was made");
      await first.closeWindow();
      assert.equal(await first.exitStatus(), 0);
    });
  },

  async a_second_start_that_cannot_reach_the_first_ends_within_five_seconds() {
    const root = await tempDir('squat');
    // Too deep for a socket beside the lock, and no runtime folder: the name is abstract, which
    // anyone may take first.
    const dataHome = join(root, 'd'.repeat(120));
    const folder = join(dataHome, DATA_FOLDER);
    await mkdir(folder, { recursive: true });
    const name = await abstractName(folder);
    const env = { XDG_DATA_HOME: dataHome, XDG_RUNTIME_DIR: '' };
    // Taken before the first program starts, which then cannot listen.
    const firstSquatter = await squat(name);
    try {
      await withProgram({ dataHome, env }, async (first) => {
        const rows = [
          ['a listener that never answers', () => Promise.resolve(firstSquatter)],
          ['a listener that answers wrong', () => squat(name, { answer: 'hello\n' })],
          ['a listener that answers by halves, never a line', () => squat(name, { answer: 'pres' })],
          ['nobody listening', () => Promise.resolve(async () => {})],
        ];
        // Only root may run a listener as someone else.
        if (process.getuid() === 0) rows.push(['another user answering as the first would', () => squat(name, { answer: 'presented\n', uid: 65534 })]);
        for (const [what, listen] of rows) {
          const release = await listen();
          try {
            const floor = await startThatEndsAtOnce();
            const started = Date.now();
            const second = await runDirect(requireEnv('QUILLON_BIN'), [], { env, limitMs: 60_000 });
            const took = Date.now() - started;
            console.log(`${what}: ended after ${took} ms; a start that ends at once, ${floor} ms`);
            assert.equal(second.code, FATAL_STATUS, `${what}: ${second.stderr}`);
            assert.ok(second.stderr.includes(`${DOES_NOT_ANSWER}${folder}\n`), `${what}: ${second.stderr}`);
            assert.ok(took - floor < REACH_LIMIT_MS, `${what}: ended after ${took} ms, a start that ends at once after ${floor} ms`);
          } finally {
            await release();
          }
        }
        // The first program is none the worse for it.
        await first.closeWindow();
        assert.equal(await first.exitStatus(), 0);
      });
    } finally {
      await firstSquatter();
    }
  },
};
