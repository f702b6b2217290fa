// The page-to-native command names; the native dispatcher answers under exactly these.
export const SECRET_READ_COMMAND = 'secret_read';
export const SECRET_WRITE_COMMAND = 'secret_write';
export const SECRET_REMOVE_COMMAND = 'secret_remove';
/** Hands an address to the desktop's handler for its scheme. */
export const OPEN_URL_COMMAND = 'plugin:opener|open_url';

/** What the native host injects: resolves with the command's JSON value, rejects with its error text. */
export interface NativeHost {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __QUILLON__?: NativeHost;
    /**
     * Set by the library store: resolves once every write waiting or under way when it is called,
     * and every write those begin, has been made. Never rejects. The host calls it before it
     * closes the window.
     */
    __QUILLON_FLUSH__?: () => Promise<void>;
  }
}

export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Stands in for the native side in a plain browser: secrets live in memory for the page's life. */
export function createMemoryHost(): NativeHost {
  const secrets = new Map<string, string>();
  return {
    async invoke(command, args) {
      const name = String(args.name);
      switch (command) {
        case SECRET_READ_COMMAND:
          return secrets.get(name) ?? null;
        case SECRET_WRITE_COMMAND:
          secrets.set(name, String(args.value));
          return null;
        case SECRET_REMOVE_COMMAND:
          secrets.delete(name);
          return null;
        default:
          throw `Command ${command} not found`;
      }
    },
  };
}

let memoryHost: NativeHost | undefined;

export function nativeHost(): NativeHost {
  if (typeof window !== 'undefined' && window.__QUILLON__ !== undefined) return window.__QUILLON__;
  memoryHost ??= createMemoryHost();
  return memoryHost;
}
