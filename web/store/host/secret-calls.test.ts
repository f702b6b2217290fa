import { describe, expect, it } from 'vitest';
import { createMemoryHost, type NativeHost } from './native-bridge';
import { SecretCallError, createSecretCalls, type SecretName } from './secret-calls';

interface Call {
  command: string;
  args: Record<string, unknown>;
  answer(value: unknown): void;
  fail(text: string): void;
}

/** A native side that answers only when the test says so, over a real in-memory store. */
function heldHost() {
  const backing = createMemoryHost();
  const calls: Call[] = [];
  const host: NativeHost = {
    invoke: (command, args) =>
      new Promise((resolve, reject) => {
        calls.push({
          command,
          args,
          answer: (value) => resolve(value),
          fail: (text) => reject(text),
        });
      }),
  };
  /** Lets the oldest held call through to the store. */
  async function release() {
    const call = calls.shift()!;
    call.answer(await backing.invoke(call.command, call.args));
    await flush();
  }
  return { host, calls, backing, release };
}

const flush = () => new Promise((done) => setTimeout(done, 0));

function setUp(host: NativeHost) {
  return createSecretCalls(() => host, () => localStorage);
}

const KEY: SecretName = 'quillon-api-key';
const TOKEN: SecretName = 'quillon-github-token';

describe('secret calls', () => {
  it('reads null for a name never stored, and removing it succeeds', async () => {
    const calls = setUp(createMemoryHost());
    await expect(calls.removeSecret(KEY)).resolves.toBeUndefined();
    await expect(calls.readSecret(KEY)).resolves.toBeNull();
  });

  it('writes, reads back and removes through the native side only', async () => {
    const calls = setUp(createMemoryHost());
    await calls.writeSecret(TOKEN, 'gh-ünï');
    await expect(calls.readSecret(TOKEN)).resolves.toBe('gh-ünï');
    expect(localStorage.length).toBe(0);
    await calls.removeSecret(TOKEN);
    await expect(calls.readSecret(TOKEN)).resolves.toBeNull();
  });

  it.each(['quillon-api-key ', 'QUILLON-API-KEY', 'quillon-ui-theme'])('refuses the name %j without reaching native code or storage', async (name) => {
    const { host, calls } = heldHost();
    localStorage.setItem(name, 'kept');
    await expect(setUp(host).readSecret(name as SecretName)).rejects.toBeInstanceOf(SecretCallError);
    expect(calls).toEqual([]);
    expect(localStorage.getItem(name)).toBe('kept');
  });

  it('moves a value left in local storage once, then answers from the protected store', async () => {
    const host = createMemoryHost();
    localStorage.setItem(KEY, 'sk-old');
    await expect(setUp(host).readSecret(KEY)).resolves.toBe('sk-old');
    expect(localStorage.getItem(KEY)).toBeNull();
    await expect(setUp(host).readSecret(KEY)).resolves.toBe('sk-old');
  });

  it('removes an empty text left in local storage and answers from the protected store', async () => {
    const host = createMemoryHost();
    await host.invoke('secret_write', { name: TOKEN, value: 'gh-1' });
    localStorage.setItem(TOKEN, '');
    await expect(setUp(host).readSecret(TOKEN)).resolves.toBe('gh-1');
    expect(localStorage.getItem(TOKEN)).toBeNull();
  });

  it('gives the old value when the move fails and keeps it for the next read', async () => {
    const { host, calls } = heldHost();
    localStorage.setItem(KEY, 'sk-old');
    const read = setUp(host).readSecret(KEY);
    await flush();
    calls.shift()!.fail('keyring locked');
    await expect(read).resolves.toBe('sk-old');
    expect(localStorage.getItem(KEY)).toBe('sk-old');
  });

  it('lets a write made during a read\'s move win', async () => {
    const { host, calls, backing, release } = heldHost();
    localStorage.setItem(KEY, 'sk-old');
    const secrets = setUp(host);
    const read = secrets.readSecret(KEY);
    const write = secrets.writeSecret(KEY, 'sk-new');
    await flush();
    expect(calls.map((c) => c.args)).toEqual([{ name: KEY, value: 'sk-old' }]);
    await release();
    await expect(read).resolves.toBe('sk-old');
    expect(calls.map((c) => c.args)).toEqual([{ name: KEY, value: 'sk-new' }]);
    await release();
    await write;
    await expect(backing.invoke('secret_read', { name: KEY })).resolves.toBe('sk-new');
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('starts each call only after the one before it on the same name settled, failed ones included', async () => {
    const { host, calls } = heldHost();
    const secrets = setUp(host);
    const first = secrets.writeSecret(KEY, 'a');
    const second = secrets.removeSecret(KEY);
    const other = secrets.readSecret(TOKEN);
    await flush();
    // The other name does not wait.
    expect(calls.map((c) => [c.command, c.args.name])).toEqual([
      ['secret_write', KEY],
      ['secret_read', TOKEN],
    ]);
    calls.shift()!.fail('denied');
    await expect(first).rejects.toThrow(new SecretCallError('denied'));
    await flush();
    expect(calls.map((c) => [c.command, c.args.name])).toEqual([
      ['secret_read', TOKEN],
      ['secret_remove', KEY],
    ]);
    calls.forEach((c) => c.answer(null));
    await expect(second).resolves.toBeUndefined();
    await expect(other).resolves.toBeNull();
  });

  it('fails a write with the native text and never keeps the value in local storage', async () => {
    const { host, calls } = heldHost();
    const write = setUp(host).writeSecret(KEY, 'sk-secret');
    await flush();
    calls.shift()!.fail('storage refused writing quillon-api-key');
    await expect(write).rejects.toThrow('storage refused writing quillon-api-key');
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('answers where no native side is present, as in a plain browser', async () => {
    const { readSecret, writeSecret } = await import('./secret-calls');
    await writeSecret(KEY, 'sk-page');
    await expect(readSecret(KEY)).resolves.toBe('sk-page');
  });
});
