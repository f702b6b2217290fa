import type { PieceRef } from './held-pieces';
import { createOverflowDb, type StoredRecords } from './overflow-db';
import type { OverflowReply, OverflowRequest, OverflowSent } from './overflow-db-messages';
import { NO_PARTS, nextParts, partsLength, recut, storedAsEdit, type StoredParts } from './stored-parts';

// Keeps the overflow store on a thread of its own: IndexedDB copies a value of many megabytes
// on the thread that puts it, which on the page's would hold the window for several frames.

interface WorkerScope {
  postMessage(reply: OverflowReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<OverflowRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;
let database = '';
const store = createOverflowDb(() => indexedDB, () => database);
// The text put last under each key, in its parts, which the next text refers to. Parts whose
// numbers the database does not hold yet are written by the next write of every part.
const held = new Map<string, StoredParts>();
// What the database is known to hold under each key, as of the last write that ended.
const stored = new Map<string, StoredRecords>();
// Numbers of new records are never given twice: a part kept by the last write may still be needed.
let lastNumber = 0;
const newNumber = () => ++lastNumber;
// The references of the text coming.
let coming: PieceRef[] = [];
// Edits a list is read through, at most: past them its parts are written.
const MOST_EDITS = 8;
// Each write begins once the one before has ended, so that it knows what is stored.
let lastWrite = Promise.resolve();
let writesWaiting = 0;
// The write of the parts that stored edits touched, made while nothing else is to be written;
// anything sent meanwhile aborts it.
let tidying: AbortController | undefined;

function take(key: string): { refs: PieceRef[]; parts: StoredParts } {
  const refs = coming;
  coming = [];
  // The page sends the whole text again after a failure: nothing is kept from it.
  try {
    return { refs, parts: nextParts(refs, held.get(key) ?? NO_PARTS, newNumber) };
  } catch (error) {
    held.delete(key);
    throw error;
  }
}

// What the database holds under `key` is no longer known where a write of it failed: the next
// write writes every part.
function writing(key: string, write: () => Promise<StoredRecords>): () => Promise<void> {
  return () =>
    write().then(
      (records) => void stored.set(key, records),
      (error: unknown) => {
        stored.delete(key);
        throw error;
      },
    );
}

function received(request: OverflowSent): () => Promise<void> {
  const { key } = request;
  if (request.op === 'delete') return writing(key, () => store.delete(key).then(() => ({ database, parts: [], edits: [] })));
  const { refs, parts } = take(key);
  if (partsLength(parts) !== request.length) {
    held.delete(key);
    throw new Error('the text did not arrive whole');
  }
  held.set(key, parts);
  return writing(key, () => {
    // Known only once the write before this one has ended.
    const before = stored.get(key);
    // An edit is of stored parts: a list deleted has none, and is written whole.
    if (before !== undefined && before.database === database && before.parts.length > 0 && before.edits.length < MOST_EDITS && storedAsEdit(refs, parts, new Set(before.parts))) {
      const number = newNumber();
      return store.putEdit(key, refs, before, number).then(() => ({ ...before, edits: [...before.edits, number] }));
    }
    return store.putParts(key, parts, before).then(() => ({ database, parts: parts.numbers, edits: [] }));
  });
}

// Writes the parts of each list kept with edits, once no write is waiting: the list reads as
// the same text before and after, and an aborted write leaves what was stored.
function tidyWhenIdle(): void {
  if (writesWaiting > 0 || coming.length > 0 || tidying !== undefined) return;
  const key = [...stored].find(([k, records]) => records.edits.length > 0 && held.has(k))?.[0];
  if (key === undefined) return;
  const controller = new AbortController();
  tidying = controller;
  const parts = held.get(key)!;
  const before = stored.get(key)!;
  lastWrite = lastWrite.then(() => {
    database = before.database;
    return store.putParts(key, parts, before, controller.signal).then(
      () => {
        // A text put meanwhile was written after this one, as an edit of it or whole.
        if (stored.get(key) === before) stored.set(key, { database, parts: parts.numbers, edits: [] });
      },
      () => {
        // Aborted, nothing changed; failed, what is stored is no longer known.
        if (!controller.signal.aborted) stored.delete(key);
      },
    ).finally(() => {
      tidying = undefined;
      setTimeout(tidyWhenIdle);
    });
  });
}

scope.addEventListener('message', ({ data: request }) => {
  tidying?.abort();
  if (request.op === 'pieces') {
    for (const ref of request.refs) coming.push(ref);
    return;
  }
  if (request.op === 'hold') {
    const layout = request.stored;
    // Before any number is given: the text held may be cut into new parts.
    if (layout !== undefined) for (const n of [...layout.parts, ...layout.edits]) lastNumber = Math.max(lastNumber, n);
    try {
      let { parts } = take(request.key);
      if (layout !== undefined) {
        // Read through edits, the text is cut into parts of its own, none of them stored yet.
        const cut = layout.edits.length === 0 ? recut(parts, layout.lengths, layout.parts) : parts;
        if (cut !== undefined) {
          parts = cut;
          stored.set(request.key, { database: layout.database, parts: layout.parts, edits: layout.edits });
        }
      }
      held.set(request.key, parts);
    } catch {
      // Nothing is held: the next text crosses whole.
    }
    setTimeout(tidyWhenIdle);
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
  writesWaiting++;
  lastWrite = lastWrite.then(() => {
    database = named;
    return write()
      .then(done, fail)
      .finally(() => {
        writesWaiting--;
        setTimeout(tidyWhenIdle);
      });
  });
});
