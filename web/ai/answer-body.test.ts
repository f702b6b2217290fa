import { describe, expect, it } from 'vitest';
import { BodyTooLarge, readBodyWithin } from './answer-body';

const TOO_LARGE = 'too large';

/** A reply whose body comes in `chunks`; `pulled` counts the chunks read and `cancelled` says whether it was given up. */
function streamed(chunks: Uint8Array[], headers: Record<string, string> = {}) {
  const state = { pulled: 0, cancelled: false };
  let at = 0;
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      if (at === chunks.length) return controller.close();
      state.pulled++;
      controller.enqueue(chunks[at++]);
    },
    cancel() {
      state.cancelled = true;
    },
  });
  return { reply: { headers: new Headers(headers), body }, state };
}

const bytes = (text: string) => new TextEncoder().encode(text);

describe('reading a body within a limit', () => {
  it('reads a body up to the limit whole, a character split across chunks included', async () => {
    const euro = bytes('€');
    const { reply } = streamed([bytes('{"a":"'), euro.slice(0, 1), euro.slice(1), bytes('"}')]);
    expect(await readBodyWithin(reply, 12, TOO_LARGE)).toBe('{"a":"€"}');
  });

  it('drops a leading byte-order mark as a reply read as text does', async () => {
    const { reply } = streamed([new Uint8Array([0xef, 0xbb, 0xbf]), bytes('{}')]);
    expect(await readBodyWithin(reply, 100, TOO_LARGE)).toBe('{}');
  });

  it('stops at the chunk that passes the limit and gives the rest up', async () => {
    const chunk = new Uint8Array(1024);
    const { reply, state } = streamed(Array.from({ length: 1000 }, () => chunk));
    await expect(readBodyWithin(reply, 4096, TOO_LARGE)).rejects.toThrow(new BodyTooLarge(TOO_LARGE));
    expect(state.pulled).toBeLessThan(10);
    expect(state.cancelled).toBe(true);
  });

  it('refuses a body whose declared length passes the limit before reading any of it', async () => {
    const { reply, state } = streamed([bytes('{}')], { 'Content-Length': '5000' });
    await expect(readBodyWithin(reply, 4096, TOO_LARGE)).rejects.toBeInstanceOf(BodyTooLarge);
    expect(state.pulled).toBe(0);
  });

  it('reads no body as the empty text', async () => {
    expect(await readBodyWithin({ headers: new Headers(), body: null }, 10, TOO_LARGE)).toBe('');
  });
});
