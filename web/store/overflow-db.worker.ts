import type { PieceRef } from './held-pieces';
import { createOverflowDb, type StoredRecords } from './overflow-db';
import type { OverflowReply, OverflowRequest, OverflowSent } from './overflow-db-messages';
import { NO_PARTS, nextParts, partsLength, recut, type StoredParts } from './stored-parts';

// Keeps the overflow store on a thread of its own: IndexedDB copies a value of many megabytes
// on the thread that puts it, which on the page's would hold the window for several frames.

interface WorkerScope {
  postMessage(reply: OverflowReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<OverflowRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;
let database = '';
const store = createOverflowDb(() => indexedDB, () => database);
// The text put last under each key, in its parts, which the next text refers to.
const held = new Map<string, StoredParts>();
// The parts the database is known to hold under each key, as of the last write that ended.
const stored = new Map<string, StoredRecords>();
// Numbers of new parts are never given twice: a part kept by the last write may still be needed.
let lastNumber = 0;
const newNumber = () => ++lastNumber;
// The references of the text coming, and why it cannot be made where a piece of it failed.
let coming: PieceRef[] = [];
let broken: Error | undefined;
// Each write begins once the one before has ended, so that it knows which parts are stored.
let lastWrite = Promise.resolve();

function take(key: string): StoredParts {
  const refs = coming;
  const failure = broken;
  coming = [];
  broken = undefined;
  // The page sends the whole text again after a failure: nothing is kept from it.
  if (failure !== undefined) {
    held.delete(key);
    throw failure;
  }
  try {
    return nextParts(refs, held.get(key) ?? NO_PARTS, newNumber);
  } catch (error) {
    held.delete(key);
    throw error;
  }
}

function received(request: OverflowSent): () => Promise<void> {
  const { key } = request;
  if (request.op === 'delete') {
    return () =>
      store.delete(key).then(
        () => void stored.set(key, { database, numbers: new Set() }),
        (error: unknown) => {
          stored.delete(key);
          throw error;
        },
      );
  }
  const parts = take(key);
  if (partsLength(parts) !== request.length) {
    held.delete(key);
    throw new Error('the text did not arrive whole');
  }
  held.set(key, parts);
  return () =>
    store.putParts(key, parts, stored.get(key)).then(
      () => void stored.set(key, { database, numbers: new Set(parts.numbers) }),
      (error: unknown) => {
        // What the database holds is no longer known: the next write writes every part.
        stored.delete(key);
        throw error;
      },
    );
}

scope.addEventListener('message', ({ data: request }) => {
  if (request.op === 'pieces') {
    if (broken === undefined) for (const ref of request.refs) coming.push(ref);
    return;
  }
  if (request.op === 'hold') {
    try {
      let parts = take(request.key);
      const layout = request.stored;
      const cut = layout === undefined ? undefined : recut(parts, layout.lengths, layout.numbers);
      if (cut !== undefined && layout !== undefined) {
        parts = cut;
        stored.set(request.key, { database: layout.database, numbers: new Set(layout.numbers) });
        for (const n of layout.numbers) lastNumber = Math.max(lastNumber, n);
      }
      held.set(request.key, parts);
    } catch {
      // Nothing is held: the next text crosses whole.
    }
    return;
  }
  const done = () => scope.postMessage({ id: request.id, ok: true });
  const fail = (error: unknown) => scope.postMessage({ id: request.id, ok: false, message: error instanceof Error ? error.message : String(error) });
  let write: () => Promise<void>;
  try {
    write = received(request);
  } catch (error) {
    fail(error);
    return;
  }
  const { database: named } = request;
  lastWrite = lastWrite.then(() => {
    database = named;
    return write().then(done, fail);
  });
});
