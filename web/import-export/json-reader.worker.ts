import type { Bookmark } from '../store';
import { BOOKMARKS_PER_REPLY, PROGRESS_EVERY_MS, type ReadReply, type ReadRequest } from './json-reader-messages';
import { packBookmarks } from './packed-bookmarks';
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

async function read(file: File): Promise<void> {
  let bookmarks: Bookmark[];
  try {
    bookmarks = parseJsonBookmarks(await file.text(), progressTeller());
  } catch (error) {
    scope.postMessage({ type: 'failed', message: error instanceof Error ? error.message : '' });
    return;
  }
  const total = bookmarks.length;
  scope.postMessage({ type: 'progress', read: total, total });
  for (let at = 0; at === 0 || at < total; at += BOOKMARKS_PER_REPLY) {
    scope.postMessage({ type: 'bookmarks', bookmarks: packBookmarks(bookmarks.slice(at, at + BOOKMARKS_PER_REPLY)), total });
  }
}

scope.addEventListener('message', ({ data }) => void read(data.file));
