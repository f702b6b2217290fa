import type { Bookmark } from '../store';
import { BOOKMARKS_PER_REPLY, PROGRESS_EVERY_MS, type ReadReply, type ReadRequest } from './file-reader-messages';
import { parseHtmlBookmarks } from './parse-html-bookmarks';
import { parseJsonBookmarks } from './parse-json-bookmarks';

// Reads a bookmark file away from the page's thread, so that the window keeps drawing.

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

function sendBookmarks(bookmarks: Bookmark[]): void {
  const total = bookmarks.length;
  scope.postMessage({ type: 'progress', read: total, total });
  for (let at = 0; at === 0 || at < total; at += BOOKMARKS_PER_REPLY) {
    scope.postMessage({ type: 'bookmarks', bookmarks: bookmarks.slice(at, at + BOOKMARKS_PER_REPLY), total });
  }
}

scope.addEventListener('message', async ({ data: { kind, file } }) => {
  try {
    const text = await file.text();
    const tell = progressTeller();
    sendBookmarks(kind === 'json' ? parseJsonBookmarks(text, tell) : parseHtmlBookmarks(text, tell));
  } catch (error) {
    scope.postMessage({ type: 'failed', message: error instanceof Error ? error.message : '' });
  }
});
