import type { Bookmark } from '../store';
import type { ReadReply } from './file-reader-messages';
import type { BookmarkFileKind } from './import-summary';
import FileReaderWorker from './read-bookmark-file.worker?worker&inline';

/** How far a read has come: bookmarks so far, and of how many once the whole is known. */
export interface ReadProgress {
  read: number;
  total?: number;
}

/**
 * The bookmarks of a file, read in a worker of its own. Fails with the reader's message, or
 * with an empty one when the worker itself could not run.
 */
export function readBookmarkFile(kind: BookmarkFileKind, file: File, onProgress: (progress: ReadProgress) => void): Promise<Bookmark[]> {
  return new Promise((resolve, reject) => {
    const worker = new FileReaderWorker();
    const bookmarks: Bookmark[] = [];
    const fail = (message: string) => {
      worker.terminate();
      reject(new Error(message));
    };
    worker.onmessage = ({ data: reply }: MessageEvent<ReadReply>) => {
      if (reply.type === 'failed') return fail(reply.message);
      if (reply.type === 'progress') return onProgress({ read: reply.read, total: reply.total });
      for (const bookmark of reply.bookmarks) bookmarks.push(bookmark);
      if (bookmarks.length < reply.total) return;
      worker.terminate();
      resolve(bookmarks);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fail('');
    };
    worker.onmessageerror = () => fail('');
    worker.postMessage({ kind, file });
  });
}
