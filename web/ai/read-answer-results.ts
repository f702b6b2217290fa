import type { AnswerReply, AnswerRequest } from './answer-reader-messages';
import AnswerReaderWorker from './answer-reader.worker?worker&inline';
import { resultsFromBody, type AnswerResults } from './answer-results';

function onThisThread(provider: string, body: string): Promise<AnswerResults> {
  return new Promise((resolve) => resolve(resultsFromBody(provider, body)));
}

/**
 * The results of a success reply's body, read on a worker of their own (on the page's thread
 * where none can be made); rejects with the reader's error.
 */
export function readAnswerResults(provider: string, body: string): Promise<AnswerResults> {
  if (typeof Worker !== 'function') return onThisThread(provider, body);
  let worker: Worker;
  try {
    worker = new AnswerReaderWorker();
  } catch {
    return onThisThread(provider, body);
  }
  return new Promise<AnswerResults>((resolve, reject) => {
    const fallBack = () => onThisThread(provider, body).then(resolve, reject);
    worker.onmessage = ({ data }: MessageEvent<AnswerReply>) => {
      if (data.ok) resolve(data.results);
      else reject(new Error(data.message));
    };
    // A worker that cannot read it leaves the page to.
    worker.onerror = (event) => {
      event.preventDefault();
      fallBack();
    };
    worker.onmessageerror = fallBack;
    worker.postMessage({ provider, body } satisfies AnswerRequest);
  }).finally(() => worker.terminate());
}
