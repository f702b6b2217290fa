// The body of a service's reply, read as it comes and given up past a limit, before any of it is parsed.

/** The part of a fetch Response this reads; a Response is one. */
export interface StreamedReply {
  headers: { get(name: string): string | null };
  body: ReadableStream<Uint8Array> | null;
}

/** A body past the limit; the rest of it is not read. */
export class BodyTooLarge extends Error {
  override name = 'BodyTooLarge';
}

/**
 * The body as text (UTF-8, as `Response.text()` reads it). A body that says or turns out to be
 * longer than `limitBytes` is cancelled and rejects with `BodyTooLarge` carrying `tooLargeText`.
 */
export async function readBodyWithin(reply: StreamedReply, limitBytes: number, tooLargeText: string): Promise<string> {
  const declared = Number(reply.headers.get('content-length'));
  if (reply.body === null) return '';
  if (declared > limitBytes) {
    void reply.body.cancel().catch(() => {});
    throw new BodyTooLarge(tooLargeText);
  }
  const reader = reply.body.getReader();
  const decoder = new TextDecoder();
  const parts: string[] = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.byteLength;
    if (length > limitBytes) {
      void reader.cancel().catch(() => {});
      throw new BodyTooLarge(tooLargeText);
    }
    parts.push(decoder.decode(value, { stream: true }));
  }
  parts.push(decoder.decode());
  return parts.join('');
}
