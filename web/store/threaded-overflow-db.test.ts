import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverflowRequest } from './overflow-db-messages';
import { SLICE_MS } from './work-slices';

// A worker that answers every write at once; each message it is sent costs a slice of the
// page's clock, so that a text sent in slices takes a task a message.
const sentToWorker: OverflowRequest[] = [];
let now = 0;
class AnsweringWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror = null;
  onmessageerror = null;
  postMessage(request: OverflowRequest) {
    sentToWorker.push(request);
    now += SLICE_MS;
    if ('id' in request) queueMicrotask(() => this.onmessage?.({ data: { id: request.id, ok: true } } as MessageEvent));
  }
  terminate() {}
}
vi.mock('./overflow-db.worker?worker&inline', () => ({ default: AnsweringWorker }));
// The store makes its worker only where the page has workers at all.
vi.stubGlobal('Worker', AnsweringWorker);
// Frames come at once: a slice waits for none.
vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
  queueMicrotask(() => callback(now));
  return 1;
});

const { createThreadedOverflowDb } = await import('./threaded-overflow-db');

describe('the threaded overflow store', () => {
  afterEach(() => vi.restoreAllMocks());

  // The text read at the start goes to the worker ahead in slices; a change made meanwhile is
  // not yet written, and must not wait for those slices.
  it('sends the rest of a text handed over ahead at once when a write waits behind it', async () => {
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const store = createThreadedOverflowDb(() => 'quillon');
    // Parts of a megabyte each: a message each.
    const read = Object.assign(
      Array.from({ length: 40 }, (_, i) => String(i % 10).repeat(1 << 20)),
      { origins: Array.from({ length: 40 }, (_, i) => ({ id: 9000 + i })) },
    );
    store.holding!('quillon-bookmarks', read);
    // Its first slice is sent in the task it was handed over in.
    for (let i = 0; i < 10; i++) await Promise.resolve();
    const sentBefore = sentToWorker.length;
    expect(sentBefore).toBeGreaterThan(0);
    // Tasks of the page's own queue while the change waits, as the slices take theirs.
    let tasks = 0;
    const ticker = new MessageChannel();
    ticker.port1.onmessage = () => {
      tasks++;
      ticker.port2.postMessage(null);
    };
    ticker.port2.postMessage(null);
    await store.put('quillon-bookmarks', '["changed"]');
    ticker.port1.close();
    expect(sentBefore).toBeLessThan(40);
    expect(sentToWorker.filter((r) => r.op === 'hold')).toHaveLength(1);
    expect(sentToWorker.at(-1)).toMatchObject({ op: 'put', key: 'quillon-bookmarks', length: 11 });
    // What was left of the text, and the change, crossed as the slice under way ended.
    expect(tasks).toBeLessThanOrEqual(3);
  });
});
