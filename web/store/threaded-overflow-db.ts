import type { OverflowStore } from './list-storage';
import { pieceRefs, type PieceRef, type SentPieces } from './held-pieces';
import { textLength, type TextPieces } from './list-text';
import { createOverflowDb, writeOverflow } from './overflow-db';
import type { OverflowReply, OverflowRequest, OverflowSent, OverflowWrite } from './overflow-db-messages';
import OverflowDbWorker from './overflow-db.worker?worker&inline';
import { UNSAVED_SLICING_MS, inSlices, inUnsavedSlices, whileUnsaved } from './work-slices';

type Waiting = { resolve: () => void; reject: (error: Error) => void };

// New text sent in one message at most: a first put of a large list crosses in many tasks.
const BATCH_LENGTH = 1 << 20;

// The references of one text in messages of bounded size, a message a step. A message ends only
// after new text, never between the two numbers of a stretch.
function* batches(refs: readonly PieceRef[], send: (batch: PieceRef[]) => void): Generator<void, void, void> {
  let batch: PieceRef[] = [];
  let length = 0;
  for (const ref of refs) {
    batch.push(ref);
    if (typeof ref === 'string') length += ref.length;
    if (length < BATCH_LENGTH) continue;
    send(batch);
    batch = [];
    length = 0;
    yield;
  }
  send(batch);
}

/**
 * The overflow store whose writes a worker makes, so that a large list is copied into IndexedDB
 * away from the page's thread; made on the page's own thread until the first put, and where no
 * worker can be made. Writes keep their order: each is sent once the one before it was sent to
 * the same thread, or was over on the other. Reads stay on the page: a library is read once, as
 * the page starts, and never a list that a write of this run has touched.
 */
export function createThreadedOverflowDb(database: () => string): OverflowStore {
  let worker: Worker | null = null;
  // Opens its database only once used.
  const onPage = createOverflowDb(undefined, database);
  let workerless = typeof Worker !== 'function';
  let asked = 0;
  const waiting = new Map<number, Waiting>();
  // Calls are sent in the order they are made, each once the one before it has been sent.
  let lastPosted = Promise.resolve();
  // What the worker holds of the text put last under each key: only pieces it lacks cross again.
  const sent = new Map<string, SentPieces>();
  // Writes called and not yet begun.
  let writesWaiting = 0;

  // A worker that failed may be in any state: what it held fails, the next call gets a new one.
  function fail(message: string): void {
    worker?.terminate();
    worker = null;
    sent.clear();
    const failed = [...waiting.values()];
    waiting.clear();
    for (const call of failed) call.reject(new Error(message));
  }

  function start(): Worker | null {
    let started: Worker;
    try {
      started = new OverflowDbWorker();
    } catch {
      return null;
    }
    started.onmessage = ({ data: reply }: MessageEvent<OverflowReply>) => {
      const call = waiting.get(reply.id);
      if (call === undefined) return;
      waiting.delete(reply.id);
      if (reply.ok) {
        call.resolve();
        return;
      }
      // What the worker holds is no longer known: the next text crosses whole.
      sent.clear();
      call.reject(new Error(reply.message));
    };
    started.onerror = (event) => {
      event.preventDefault();
      fail('the overflow store stopped');
    };
    started.onmessageerror = () => fail('the overflow store could not be answered');
    return started;
  }

  // The worker that writes; none once no worker can be made, when the page writes itself.
  function writer(): Worker | null {
    if (worker === null && !workerless) {
      worker = start();
      workerless = worker === null;
    }
    return worker;
  }

  // Over before the next call is sent: the worker's connection to the database is another one,
  // whose transactions keep no order with the page's.
  async function writeOnPage(call: OverflowWrite): Promise<{ answer: Promise<void> }> {
    const answer = writeOverflow(onPage, call);
    await answer.catch(() => undefined);
    return { answer };
  }

  // Answers whether the worker that was sent the pieces is still the one that writes: one that
  // failed meanwhile holds none of them, and the next one is sent the text whole. `unsaved`: the
  // text is a change not yet written.
  async function sendPieces(target: Worker, key: string, text: string | TextPieces, unsaved: boolean): Promise<boolean> {
    const made = pieceRefs(typeof text === 'string' ? [text] : text, sent.get(key) ?? new Map());
    const send = (refs: PieceRef[]) => target.postMessage({ op: 'pieces', key, refs } satisfies OverflowRequest);
    const sending = batches(made.refs, send);
    if (unsaved) await inUnsavedSlices(sending, () => true, UNSAVED_SLICING_MS);
    // A write waiting behind a text sent ahead is a change not yet written: the rest goes at once.
    else if (!(await inSlices(sending, () => writesWaiting === 0))) for (const _ of sending);
    if (worker !== target) return false;
    sent.set(key, made.sent);
    return true;
  }

  // Answers, once the call has been sent, what it will answer.
  async function post(call: OverflowWrite): Promise<{ answer: Promise<void> }> {
    // No worker is started for a delete: most libraries never outgrow local storage.
    if (worker === null && call.op === 'delete') return writeOnPage(call);
    // A worker that fails while a text is sent is started again once; the page writes after that.
    for (let tries = 0; ; tries++) {
      const target = tries < 2 ? writer() : null;
      if (target === null) return writeOnPage(call);
      let body: OverflowSent;
      if (call.op === 'put') {
        if (!(await sendPieces(target, call.key, call.text, true))) continue;
        body = { op: 'put', key: call.key, length: textLength(call.text) };
      } else {
        body = call;
      }
      const id = ++asked;
      const answer = new Promise<void>((resolve, reject) => waiting.set(id, { resolve, reject }));
      target.postMessage({ ...body, id, database: database() } satisfies OverflowRequest);
      return { answer: call.op === 'put' ? whileUnsaved(() => answer) : answer };
    }
  }

  function inTurn<T>(send: () => Promise<T>): Promise<T> {
    const posted = lastPosted.then(send);
    lastPosted = posted.then(
      () => undefined,
      () => undefined,
    );
    return posted;
  }

  function write(call: OverflowWrite): Promise<void> {
    writesWaiting++;
    return inTurn(() => {
      writesWaiting--;
      return post(call);
    }).then(({ answer }) => answer);
  }

  // A large library read at the start is sent to the worker ahead, in slices, so that the
  // first edit sends only what it changed; a write that comes meanwhile waits behind it.
  function holding(key: string, text: string | TextPieces): void {
    void inTurn(async () => {
      const target = writer();
      if (target !== null && (await sendPieces(target, key, text, false))) target.postMessage({ op: 'hold', key, stored: onPage.layout(key) } satisfies OverflowRequest);
    });
  }

  return {
    get: (key) => onPage.get(key),
    put: (key, text) => write({ op: 'put', key, text }),
    delete: (key) => write({ op: 'delete', key }),
    holding,
  };
}
