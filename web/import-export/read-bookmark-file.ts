import type { Bookmark } from '../store';
import type { BookmarkFileKind } from './import-summary';
import type { ReadReply, ReadRequest } from './json-reader-messages';
import JsonReaderWorker from './json-reader.worker?worker&inline';
import { unpackBookmarks } from './packed-bookmarks';
import { readHtmlBookmarks } from './parse-html-bookmarks';

/** How far a read has come: bookmarks so far, and of how many once the whole is known. */
export interface ReadProgress {
  read: number;
  total?: number;
}

/**
 * Reads bookmark files one at a time, keeping the page drawing: a browser file by the page's
 * own parser in slices, a JSON file in a worker. The worker is started ahead of the first file
 * and kept for the next, so that its start is no part of a read.
 */
export class BookmarkFileReader {
  private worker: Worker | null = null;
  private reading = false;
  private closed = false;

  /** Starts the worker before any file is chosen. */
  open(): void {
    this.closed = false;
    this.worker ??= new JsonReaderWorker();
  }

  /** Ends the worker, once the read under way (if any) is over: a chosen file is still imported. */
  close(): void {
    this.closed = true;
    if (!this.reading) this.end();
  }

  /**
   * The bookmarks of a file. Fails with the reader's message, or with an empty one when the
   * worker itself could not run.
   */
  async read(kind: BookmarkFileKind, file: File, onProgress: (progress: ReadProgress) => void): Promise<Bookmark[]> {
    this.reading = true;
    try {
      const tell = (read: number, total?: number) => onProgress({ read, total });
      return kind === 'json' ? await this.readJson(file, tell) : await readHtmlBookmarks(await file.text(), tell);
    } finally {
      this.reading = false;
      if (this.closed) this.end();
    }
  }

  private readJson(file: File, onProgress: (read: number, total?: number) => void): Promise<Bookmark[]> {
    const worker = (this.worker ??= new JsonReaderWorker());
    return new Promise<Bookmark[]>((resolve, reject) => {
      const bookmarks: Bookmark[] = [];
      const fail = (message: string) => {
        // A worker that failed may be in any state: the next file gets a new one.
        this.end();
        reject(new Error(message));
      };
      worker.onmessage = ({ data: reply }: MessageEvent<ReadReply>) => {
        if (reply.type === 'failed') return fail(reply.message);
        if (reply.type === 'progress') return onProgress(reply.read, reply.total);
        unpackBookmarks(reply.bookmarks, bookmarks);
        if (bookmarks.length === reply.total) resolve(bookmarks);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        fail('');
      };
      worker.onmessageerror = () => fail('');
      worker.postMessage({ file } satisfies ReadRequest);
    });
  }

  private end(): void {
    this.worker?.terminate();
    this.worker = null;
  }
}
