import { resolvedPieces } from './held-pieces';
import { createOverflowDb, writeOverflow } from './overflow-db';
import type { OverflowReply, OverflowRequest, OverflowSent, OverflowWrite } from './overflow-db-messages';

// Keeps the overflow store on a thread of its own: IndexedDB copies a value of many megabytes
// on the thread that puts it, which on the page's would hold the window for several frames.

interface WorkerScope {
  postMessage(reply: OverflowReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<OverflowRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;
let database = '';
const store = createOverflowDb(() => indexedDB, () => database);
// The text put last under each key, which the next text refers to, and the pieces of the text coming.
const held = new Map<string, string>();
let coming: string[] = [];
let broken: Error | undefined;

function received(request: OverflowSent): OverflowWrite {
  if (request.op !== 'put') return request;
  const pieces = coming;
  const failure = broken;
  coming = [];
  broken = undefined;
  // The page sends the whole text again after a failure: nothing is kept from it.
  if (failure !== undefined) {
    held.delete(request.key);
    throw failure;
  }
  const text = pieces.join('');
  if (text.length !== request.length) {
    held.delete(request.key);
    throw new Error('the text did not arrive whole');
  }
  held.set(request.key, text);
  return { op: 'put', key: request.key, text };
}

// Requests are begun in the order they come, so their transactions keep the page's order.
scope.addEventListener('message', ({ data: request }) => {
  if (request.op === 'pieces') {
    try {
      if (broken === undefined) for (const piece of resolvedPieces(request.refs, held.get(request.key) ?? '')) coming.push(piece);
    } catch (error) {
      broken = error instanceof Error ? error : new Error(String(error));
    }
    return;
  }
  if (request.op === 'hold') {
    if (broken === undefined) held.set(request.key, coming.join(''));
    else held.delete(request.key);
    coming = [];
    broken = undefined;
    return;
  }
  database = request.database;
  const done = () => scope.postMessage({ id: request.id, ok: true });
  const fail = (error: unknown) => scope.postMessage({ id: request.id, ok: false, message: error instanceof Error ? error.message : String(error) });
  try {
    writeOverflow(store, received(request)).then(done, fail);
  } catch (error) {
    fail(error);
  }
});
