import { createOverflowDb, writeOverflow } from './overflow-db';
import type { OverflowReply, OverflowRequest, OverflowWrite } from './overflow-db-messages';

// Keeps the overflow store on a thread of its own: IndexedDB copies a value of many megabytes
// on the thread that puts it, which on the page's would hold the window for several frames.

interface WorkerScope {
  postMessage(reply: OverflowReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<OverflowRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;
let database = '';
const store = createOverflowDb(() => indexedDB, () => database);

function received(request: OverflowRequest): OverflowWrite {
  if (request.op !== 'put') return request;
  const decoder = new TextDecoder();
  const text = request.encoded.map((piece) => (typeof piece === 'string' ? piece : decoder.decode(piece))).join('');
  if (text.length !== request.length) throw new Error('the text did not arrive whole');
  return { op: 'put', key: request.key, text };
}

// Requests are begun in the order they come, so their transactions keep the page's order.
scope.addEventListener('message', ({ data: request }) => {
  database = request.database;
  const done = () => scope.postMessage({ id: request.id, ok: true });
  const fail = (error: unknown) => scope.postMessage({ id: request.id, ok: false, message: error instanceof Error ? error.message : String(error) });
  try {
    writeOverflow(store, received(request)).then(done, fail);
  } catch (error) {
    fail(error);
  }
});
