/// <reference types="node" />
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Bookmark } from '../store';
import { exportNetscapeHtml } from './export-writers';
import { parseHtmlBookmarks } from './parse-html-bookmarks';
// The largest shared file holds 10,000 links; the test parser is slow on slow machines.
import { HEAVY_TEST_MS } from '../../tests/web-support/run-limits';

// Tests run from the work tree's root. The shared files sit beside it in a full checkout only;
// the project's own small files show the same behaviours everywhere.
const SHARED = resolve('../shared/fixtures/bookmark-files') + '/';
const OWN = resolve('tests/fixtures/bookmark-files') + '/';
const SHARED_PRESENT = existsSync(SHARED);
const SKIPPED = SHARED_PRESENT ? '' : ' [skipped: ../shared/fixtures is absent beside the work tree]';
const readFrom = (folder: string) => (name: string) => new TextDecoder().decode(readFileSync(folder + name));
const read = readFrom(SHARED);
const readOwn = readFrom(OWN);
const ISO = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

// Links a reader of each file gets under the reader's rules; comments say where a browser shows more.
const COUNTS: Record<string, number> = {
  'linkding/simple_valid_import_file.html': 3,
  'linkding/simple_valid_import_file_with_one_invalid_bookmark.html': 3,
  'netscape-go/flat100.htm': 100,
  'netscape-go/flat1000.htm': 1000,
  'netscape-go/flat10000.htm': 10000,
  'shaarli/chromium_flat.htm': 9,
  'shaarli/chromium_nested.htm': 18,
  'shaarli/delicious.htm': 5,
  'shaarli/delicious_sanitize.htm': 2,
  'shaarli/empty.htm': 0,
  'shaarli/firefox_flat.htm': 21, // three place: links left out
  'shaarli/firefox_nested.htm': 21,
  'shaarli/google_bookmarks_nested.htm': 6,
  'shaarli/internet_explorer_11_flat.htm': 18,
  'shaarli/internet_explorer_11_nested.htm': 27,
  'shaarli/netscape_basic.htm': 2,
  'shaarli/netscape_extended.htm': 1, // the link inside the description is not a bookmark
  'shaarli/netscape_multiline.htm': 3,
  'shaarli/netscape_nested.htm': 8,
  'shaarli/safari_folded.htm': 0, // no top-level list: every list sits inside an entry
  'shaarli/scuttle.htm': 4,
  'shaarli/scuttle_new_line.htm': 1,
  'shaarli/shaarli.htm': 5,
  'shaarli/shaarli_legacy.htm': 0, // links outside every list
  'shaarli/shaarli_markdown.htm': 0, // relative addresses only
  'shaarli/shaarli_with_tabs_and_spaces.htm': 0,
  'shaarli/shaarli_with_whitespace_tags.htm': 0,
};

// Without the folder the same cases are listed, and reported as skipped.
const fixtureFiles = SHARED_PRESENT
  ? readdirSync(SHARED, { recursive: true, encoding: 'utf8' })
      .filter((name) => /\.html?$/.test(name))
      .sort()
  : Object.keys(COUNTS).sort();
const sharedSuite = SHARED_PRESENT ? describe : describe.skip;

sharedSuite(`shared bookmark files${SKIPPED}`, () => {
  it('are all listed here', () => {
    expect(fixtureFiles).toEqual(Object.keys(COUNTS).sort());
  });

  it.each(fixtureFiles)('%s reads without loss of form', (name) => {
    const bookmarks = parseHtmlBookmarks(read(name));
    expect(bookmarks).toHaveLength(COUNTS[name]);
    for (const bookmark of bookmarks) {
      expect(bookmark.url.startsWith('http')).toBe(true);
      expect(bookmark.title).toBe(bookmark.title.trim());
      expect(bookmark.title).not.toBe('');
      expect(bookmark.addedAt).toMatch(/^[+]?\d{4,6}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      expect(bookmark.tags.every((tag) => tag !== '' && tag === tag.trim())).toBe(true);
    }
  }, HEAVY_TEST_MS);

  const find = (name: string, url: string) => parseHtmlBookmarks(read(name)).find((b) => b.url === url) as Bookmark;

  it.each<[string, string, Partial<Bookmark>]>([
    ['shaarli/chromium_nested.htm', 'http://www.php-fig.org/psr/', { folder: 'Dev / PHP', addedAt: '2016-06-15T17:51:24.000Z' }],
    ['shaarli/chromium_nested.htm', 'https://www.kernel.org/', { folder: 'Linux, Unix OS,Other   stuff' }],
    ['shaarli/delicious.htm', 'http://fontfamily.io/', { tags: ['@font-face', 'os', 'typography'] }],
    ['shaarli/netscape_nested.htm', 'http://nest.ed/1', { tags: ['tag1', 'tag2', 'multi word'], folder: '' }],
    ['shaarli/netscape_nested.htm', 'http://nest.ed/3-1', { folder: 'Folder3 / Folder3-1' }],
    // Folder2's list follows its description, so its links come in unsorted, after the rest.
    ['shaarli/netscape_nested.htm', 'http://nest.ed/2-1', { folder: '' }],
    ['shaarli/internet_explorer_11_nested.htm', 'http://lizclimo.tumblr.com/post/132165201759/bonus-comic-for-national-cat-day', { folder: 'Comics' }],
    ['shaarli/chromium_flat.htm', 'http://lotrproject.com/blog/2013/02/08/timeline-of-the-elves-in-tolkiens-works/', { title: 'Timeline of the Elves in Tolkien’s works | LotrProject Blog' }],
    // A date written as text reads only its leading digits.
    ['shaarli/netscape_basic.htm', 'https://private.tld', { addedAt: '1970-01-01T00:00:10.000Z', tags: ['private secret'] }],
    // Milliseconds read as seconds land far in the future.
    ['linkding/simple_valid_import_file.html', 'https://example.com/2', { addedAt: '+053189-09-12T15:16:40.000Z' }],
  ])('%s: %s', (name, url, expected) => {
    expect(find(name, url)).toMatchObject(expected);
  });

  it('dates in microseconds fall back to the import time', () => {
    const before = new Date().toISOString();
    const bookmarks = parseHtmlBookmarks(read('shaarli/google_bookmarks_nested.htm'));
    expect(new Set(bookmarks.map((b) => b.addedAt)).size).toBe(1);
    expect(bookmarks[0].addedAt >= before).toBe(true);
    expect(bookmarks[0].addedAt).toMatch(ISO);
  });

  it('the byte-order mark of an IE file does not hide its first link', () => {
    expect(parseHtmlBookmarks(read('shaarli/internet_explorer_11_flat.htm'))[0].title).toBe('A better git log (Example)  Coderwall');
  });
});

// Parses a file, writes it out and parses that again: every bookmark must come back.
function expectRoundTrip(html: string) {
  const first = parseHtmlBookmarks(html);
  const again = parseHtmlBookmarks(exportNetscapeHtml(first));
  const key = ({ title, url, tags, addedAt }: Bookmark) => JSON.stringify([url, title, tags, addedAt]);
  expect(again.map(key).sort()).toEqual(first.map(key).sort());
  const folders = new Map(again.map((b) => [b.url + b.title, b.folder]));
  for (const bookmark of first) {
    const expected = bookmark.folder === '' ? 'Unsorted' : bookmark.folder.split(/\s*\/\s*/).join(' / ');
    expect(folders.get(bookmark.url + bookmark.title)).toBe(expected);
  }
}

sharedSuite(`shared browser-file round trip${SKIPPED}`, () => {
  it.each(['shaarli/chromium_nested.htm', 'shaarli/delicious.htm', 'netscape-go/flat1000.htm'])('%s comes back from its export', (name) => {
    expectRoundTrip(read(name));
  }, HEAVY_TEST_MS);
});

describe('the project\'s own browser files', () => {
  const exported = () => parseHtmlBookmarks(readOwn('browser-export.html'));

  it('reads every link of a browser export, past its byte-order mark and CRLF lines', () => {
    expect(exported().map(({ title, url, folder }) => [title, url, folder])).toEqual([
      ['First link after the mark', 'https://first.test/', ''],
      ['An essay', 'https://read.test/essay', 'Reading'],
      // The link inside the description is not a bookmark; the folder name keeps its comma.
      ['Dated as text', 'http://deep.test/1', 'Reading / Deep, and  deeper'],
      ['Milliseconds', 'https://ms.test/', ''],
      // The relative address before it is left out.
      ['Café & more', 'https://shop.test/caf%C3%A9', ''],
    ]);
  });

  it.each<[string, Partial<Bookmark>]>([
    ['https://first.test/', { addedAt: '2016-02-25T20:55:48.000Z', favicon: 'https://www.google.com/s2/favicons?domain=first.test&sz=32' }],
    ['https://read.test/essay', { tags: ['essays', 'long form'], addedAt: '2016-06-15T17:31:24.000Z' }],
    // A date written as text reads only its leading digits.
    ['http://deep.test/1', { addedAt: '1970-01-01T00:00:10.000Z' }],
    // Milliseconds read as seconds land far in the future.
    ['https://ms.test/', { addedAt: '+048122-07-20T02:00:00.000Z' }],
  ])('%s', (url, expected) => {
    expect(exported().find((b) => b.url === url)).toMatchObject(expected);
  });

  it('dates in microseconds fall back to the import time', () => {
    const before = new Date().toISOString();
    const bookmarks = parseHtmlBookmarks(readOwn('microsecond-dates.html'));
    expect(bookmarks.map((b) => b.folder)).toEqual(['Saved', 'Saved']);
    expect(new Set(bookmarks.map((b) => b.addedAt)).size).toBe(1);
    expect(bookmarks[0].addedAt >= before).toBe(true);
    expect(bookmarks[0].addedAt).toMatch(ISO);
  });

  it('a flat file of 10,000 links reads whole', () => {
    const links = Array.from({ length: 10_000 }, (_, i) => `<DT><A HREF="https://flat${i}.test/" ADD_DATE="${1_600_000_000 + i}">Flat ${i}</A>`);
    const bookmarks = parseHtmlBookmarks(`<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n${links.join('\n')}\n</DL><p>\n`);
    expect(bookmarks).toHaveLength(10_000);
    expect(bookmarks[9_999]).toMatchObject({ title: 'Flat 9999', url: 'https://flat9999.test/', addedAt: '2020-09-13T15:13:19.000Z' });
  }, HEAVY_TEST_MS);

  it('comes back from its export', () => {
    expectRoundTrip(readOwn('browser-export.html'));
  });
});

describe('browser-file round trip', () => {
  it('a tag holding a comma comes back as two tags', () => {
    const [bookmark] = parseHtmlBookmarks(
      exportNetscapeHtml([{ title: 'T', url: 'https://a.test/', folder: 'A/B', tags: ['x,y'], addedAt: '2021-03-21T14:39:19.999Z' }]),
    );
    expect(bookmark).toMatchObject({ tags: ['x', 'y'], folder: 'A / B', addedAt: '2021-03-21T14:39:19.000Z' });
  });
});
