import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverflowRequest } from './overflow-db-messages';
import { SLICE_MS, inSlices, nextTask } from './work-slices';

// A worker that answers every write at once, or once let where answers are held; each message
// it is sent costs a slice of the page's clock, so that a text sent in slices takes a task a message.
const sentToWorker: OverflowRequest[] = [];
let now = 0;
let heldAnswers: (() => void)[] | undefined;
class AnsweringWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror = null;
  onmessageerror = null;
  postMessage(request: OverflowRequest) {
    sentToWorker.push(request);
    now += SLICE_MS;
    if (!('id' in request)) return;
    const answer = () => this.onmessage?.({ data: { id: request.id, ok: true } } as MessageEvent);
    if (heldAnswers === undefined) queueMicrotask(answer);
    else heldAnswers.push(answer);
  }
  terminate() {}
}
vi.mock('./overflow-db.worker?worker&inline', () => ({ default: AnsweringWorker }));
// The store makes its worker only where the page has workers at all.
vi.stubGlobal('Worker', AnsweringWorker);
// Frames come in the next task: a slice waits for no clock. Not in a microtask, where frames
// asked for again from each frame callback would never let a task run.
let framesAsked = 0;
vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
  framesAsked++;
  void nextTask().then(() => callback(now));
  return 1;
});

const { createThreadedOverflowDb } = await import('./threaded-overflow-db');

describe('the threaded overflow store', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    heldAnswers = undefined;
    sentToWorker.length = 0;
  });

  // The worker's database calls may be served on the page's thread: work that can wait does, until the change is stored.
  it('holds other slicing back until the worker has stored a change', async () => {
    heldAnswers = [];
    const store = createThreadedOverflowDb(() => 'quillon');
    const stored = store.put('quillon-lists', '["changed"]');
    while (heldAnswers.length === 0) await nextTask();
    let stepsRun = 0;
    function* other(): Generator<void, void, void> {
      stepsRun++;
      yield;
    }
    const slicing = inSlices(other());
    for (let i = 0; i < 5; i++) await nextTask();
    expect(stepsRun).toBe(0);
    for (const answer of heldAnswers.splice(0)) answer();
    await stored;
    expect(await slicing).toBe(true);
    expect(stepsRun).toBe(1);
  });

  // The text read at the start goes to the worker ahead in slices; a change made meanwhile is
  // not yet written, and must not wait for those slices.
  it('sends the rest of a text handed over ahead at once when a write waits behind it', async () => {
    // The page's clock never goes back: the slicing keeps when the page's turn began.
    now = performance.now();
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
    // Frames asked for while the change waits.
    const framesBefore = framesAsked;
    await store.put('quillon-bookmarks', '["changed"]');
    expect(sentBefore).toBeLessThan(40);
    expect(sentToWorker.filter((r) => r.op === 'hold')).toHaveLength(1);
    expect(sentToWorker.at(-1)).toMatchObject({ op: 'put', key: 'quillon-bookmarks', length: 11 });
    // What was left of the text crossed as the slice under way ended, and the change within a
    // frame or two (each asked for by the slicing and by the frame watch): slices would take 40.
    expect(framesAsked - framesBefore).toBeLessThanOrEqual(6);
  });
});
