import { resultsFromBody } from './answer-results';
import type { AnswerReply, AnswerRequest } from './answer-reader-messages';

// Reads an answer of some megabytes away from the page's thread: parsing it there would hold the
// window for several frames.

interface WorkerScope {
  postMessage(reply: AnswerReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<AnswerRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;

scope.addEventListener('message', ({ data: { provider, body } }) => {
  try {
    scope.postMessage({ ok: true, results: resultsFromBody(provider, body) });
  } catch (error) {
    scope.postMessage({ ok: false, message: error instanceof Error ? error.message : String(error) });
  }
});
