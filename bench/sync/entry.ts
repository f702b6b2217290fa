// Bundled into the benchmark page: building the repository file of a push and its base64.
import type { Bookmark } from '../../web/store/records/types';
import { bytesToBase64, tableBase64 } from '../../web/sync/base64';
import { bookmarksFileText, encodeFileContent, utf8Bytes } from '../../web/sync/repo-file';

function library(n: number): Bookmark[] {
  const bookmarks: Bookmark[] = [];
  for (let i = 0; i < n; i++) {
    bookmarks.push({
      id: `bm-${i}`,
      // Some titles outside ASCII, as real libraries have, so the UTF-8 step does real work.
      title: i % 4 === 0 ? `Café notes ${i} — 東京 “guide”` : `Article ${i}: notes on distributed systems and caching`,
      url: `https://site${i % 977}.example.com/articles/${i}/slug`,
      folder: `Area ${i % 40}/Topic ${i % 400}`,
      tags: ['reading', `t${i % 50}`],
      addedAt: new Date(Date.UTC(2024, 0, 1) + i * 60_000).toISOString(),
      favicon: `https://icons.example/s2/favicons?domain=site${i % 977}.example.com&sz=32`,
    });
  }
  return bookmarks;
}

function median(runs: number, fn: () => unknown): number {
  const times: number[] = [];
  for (let r = 0; r < runs; r++) {
    const start = performance.now();
    fn();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

function push(n: number, runs: number) {
  const bookmarks = library(n);
  const floor = median(runs, () => JSON.stringify(bookmarks));
  const file = median(runs, () => encodeFileContent(bookmarksFileText(bookmarks)));
  const table = median(runs, () => tableBase64(utf8Bytes(bookmarksFileText(bookmarks))));
  // Where the time goes: the indented text, its UTF-8 bytes, their base64.
  const text = bookmarksFileText(bookmarks);
  const bytes = utf8Bytes(text);
  const parts = {
    indent: median(runs, () => bookmarksFileText(bookmarks)),
    utf8: median(runs, () => utf8Bytes(text)),
    base64: median(runs, () => bytesToBase64(bytes)),
  };
  const hasNative = typeof (new Uint8Array(0) as Uint8Array & { toBase64?: unknown }).toBase64 === 'function';
  return { floor, file, table, parts, hasNative, chars: encodeFileContent(bookmarksFileText(bookmarks)).length };
}

Object.assign(window, { syncBench: { push } });
