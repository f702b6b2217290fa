import {
  SECRET_READ_COMMAND,
  SECRET_REMOVE_COMMAND,
  SECRET_WRITE_COMMAND,
  errorText,
  nativeHost,
  type NativeHost,
} from './native-bridge';

export const API_KEY_SECRET = 'quillon-api-key';
export const GITHUB_TOKEN_SECRET = 'quillon-github-token';
export const SECRET_NAMES = [API_KEY_SECRET, GITHUB_TOKEN_SECRET] as const;
export type SecretName = (typeof SECRET_NAMES)[number];

/** A failed secret call; the message is the native side's text and never holds a secret. */
export class SecretCallError extends Error {
  override name = 'SecretCallError';
}

export interface SecretCalls {
  readSecret(name: SecretName): Promise<string | null>;
  writeSecret(name: SecretName, value: string): Promise<void>;
  removeSecret(name: SecretName): Promise<void>;
}

/** Where old versions left secrets in the clear; only ever read and cleared, never written. */
export interface LegacyStorage {
  getItem(key: string): string | null;
  removeItem(key: string): void;
}

export function createSecretCalls(host: () => NativeHost, legacy: () => LegacyStorage): SecretCalls {
  // Native code may run two commands at once; one queue per name keeps each name's calls in order.
  const tails = new Map<string, Promise<unknown>>();

  function inTurn<T>(name: string, step: () => Promise<T>): Promise<T> {
    if (!(SECRET_NAMES as readonly string[]).includes(name)) {
      return Promise.reject(new SecretCallError(`secret name not accepted: ${JSON.stringify(name)}`));
    }
    const run = (tails.get(name) ?? Promise.resolve()).then(step);
    const settled = run.then(
      () => undefined,
      () => undefined,
    );
    tails.set(name, settled);
    return run;
  }

  async function call(command: string, args: Record<string, unknown>): Promise<unknown> {
    try {
      return await host().invoke(command, args);
    } catch (error) {
      throw new SecretCallError(errorText(error));
    }
  }

  function lookUp(name: string): string | null {
    try {
      return legacy().getItem(name);
    } catch {
      return null;
    }
  }

  function forget(name: string): void {
    try {
      legacy().removeItem(name);
    } catch {
      // Unreachable storage holds nothing to forget.
    }
  }

  return {
    readSecret: (name) =>
      inTurn(name, async () => {
        const old = lookUp(name);
        if (old !== null && old !== '') {
          try {
            await call(SECRET_WRITE_COMMAND, { name, value: old });
            forget(name);
          } catch {
            // Left in place: the next read tries the move again.
          }
          return old;
        }
        if (old === '') forget(name);
        const value = await call(SECRET_READ_COMMAND, { name });
        return typeof value === 'string' ? value : null;
      }),

    writeSecret: (name, value) =>
      inTurn(name, async () => {
        await call(SECRET_WRITE_COMMAND, { name, value });
        forget(name);
      }),

    removeSecret: (name) =>
      inTurn(name, async () => {
        forget(name);
        await call(SECRET_REMOVE_COMMAND, { name });
      }),
  };
}

const pageSecretCalls = createSecretCalls(nativeHost, () => window.localStorage);

export const { readSecret, writeSecret, removeSecret } = pageSecretCalls;
