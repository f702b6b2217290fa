// Built into the page in place of its reader for the import benchmark's floor in Chromium: the
// reading as it was before, the whole file at once on the page's thread, with the rest of the
// import as it is now.
import type { Bookmark } from '../../web/store';
import type { BookmarkFileKind } from '../../web/import-export/import-summary';
import { parseHtmlBookmarks } from '../../web/import-export/parse-html-bookmarks';
import { parseJsonBookmarks } from '../../web/import-export/parse-json-bookmarks';

export interface ReadProgress {
  read: number;
  total?: number;
}

export class BookmarkFileReader {
  open(): void {}

  close(): void {}

  async read(kind: BookmarkFileKind, file: File): Promise<Bookmark[]> {
    const text = await file.text();
    return kind === 'json' ? parseJsonBookmarks(text) : parseHtmlBookmarks(text);
  }
}
