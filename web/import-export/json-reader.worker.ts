import type { Bookmark } from '../store';
import { BOOKMARKS_PER_REPLY, PROGRESS_EVERY_MS, type ReadReply, type ReadRequest } from './json-reader-messages';
import { parseJsonBookmarks } from './parse-json-bookmarks';

// Reads a JSON bookmark file away from the page's thread: JSON.parse cannot be cut into slices,
// and on a large file it would hold the window for longer than a frame.

interface WorkerScope {
  postMessage(reply: ReadReply): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<ReadRequest>) => void): void;
}

const scope = self as unknown as WorkerScope;

function progressTeller(): (read: number) => void {
  let told = performance.now();
  return (read) => {
    const now = performance.now();
    if (now - told < PROGRESS_EVERY_MS) return;
    told = now;
    scope.postMessage({ type: 'progress', read });
  };
}

// The result of the last read, handed out a run at a time.
let result: Bookmark[] = [];
let sent = 0;

function sendRun(): void {
  const bookmarks = result.slice(sent, sent + BOOKMARKS_PER_REPLY);
  sent += bookmarks.length;
  scope.postMessage({ type: 'bookmarks', bookmarks, total: result.length });
  if (sent === result.length) result = [];
}

async function read(file: File): Promise<void> {
  try {
    result = parseJsonBookmarks(await file.text(), progressTeller());
  } catch (error) {
    scope.postMessage({ type: 'failed', message: error instanceof Error ? error.message : '' });
    return;
  }
  sent = 0;
  scope.postMessage({ type: 'progress', read: result.length, total: result.length });
  // One run ahead of the page, so that packing the next overlaps unpacking the last.
  sendRun();
  if (sent < result.length) sendRun();
}

scope.addEventListener('message', ({ data: request }) => {
  if (request.type === 'read') void read(request.file);
  else if (sent < result.length) sendRun();
});
