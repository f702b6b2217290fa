/// <reference types="node" />
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { extractUrls } from './extract-urls';
import { TITLE_FETCH_IDENTITY, fetchPageTitles } from './fetch-page-titles';
import { findPageTitle } from './find-page-title';
import { pastedLinkBookmark } from './pasted-link-bookmark';

describe('extractUrls', () => {
  it.each([
    ['no address', 'just words, ftp://x and HTTP://UPPER.test', []],
    ['a bare scheme', 'http:// https://,http://', []],
    ['repeats once', 'https://a.test https://a.test\nhttps://a.test', ['https://a.test']],
    ['separators', 'https://a.test,https://b.test <https://c.test> "https://d.test"', ['https://a.test', 'https://b.test', 'https://c.test', 'https://d.test']],
    ['trailing punctuation stays', 'see https://a.test/x. and (https://b.test)', ['https://a.test/x.', 'https://b.test)']],
    ['inside a word', 'xhttps://a.test\u00a0https://b.test\u2028https://c.test', ['https://a.test', 'https://b.test', 'https://c.test']],
  ])('%s', (_name, text, expected) => {
    expect(extractUrls(text)).toEqual(expected);
  });
});

describe('findPageTitle', () => {
  it.each([
    ['plain', '<html><title>Hello</title>', 'Hello'],
    ['attributes and case', '<TITLE lang="en">\n  Two\n  lines \n</Title>', 'Two\n  lines'],
    ['entities stay', '<title>A &amp; B</title>', 'A &amp; B'],
    ['markup inside is skipped for a later one', '<title>a<b>c</b></title><title>Next</title>', 'Next'],
    ['blank', '<title>  \n </title>', ''],
    ['none', '<h1>no title</h1>', null],
    ['unclosed', '<title>never closed', null],
  ])('%s', (_name, body, expected) => {
    expect(findPageTitle(body)).toBe(expected);
  });

  it('stays linear on a hostile body', () => {
    expect(findPageTitle('<title'.repeat(200_000))).toBeNull();
    expect(findPageTitle('<title>x<'.repeat(200_000))).toBeNull();
  });
});

describe('fetchPageTitles', () => {
  let server: Server;
  let base: string;
  const seen: IncomingHttpHeaders[] = [];
  beforeAll(async () => {
    server = createServer((request, response) => {
      seen.push(request.headers);
      if (request.url === '/missing') response.writeHead(404).end('<title>Not here</title>');
      else if (request.url === '/untitled') response.end('<p>none</p>');
      else response.end('<title> Home </title>');
    });
    await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
    const address = server.address();
    base = typeof address === 'object' && address !== null ? `http://127.0.0.1:${address.port}` : '';
  });
  afterAll(() => new Promise<void>((done) => server.close(() => done())));

  it('takes titles of error pages too, in the order given, and the address on failure', async () => {
    const closed = 'http://127.0.0.1:1/';
    const urls = [`${base}/missing`, closed, `${base}/untitled`, `${base}/`];
    expect(await fetchPageTitles(urls)).toEqual([
      { url: urls[0], title: 'Not here' },
      { url: closed, title: closed },
      { url: urls[2], title: urls[2] },
      { url: urls[3], title: 'Home' },
    ]);
    expect(seen.every((headers) => headers['user-agent'] === TITLE_FETCH_IDENTITY)).toBe(true);
  });
});

describe('pastedLinkBookmark', () => {
  it('files an unsorted bookmark, using the address for a blank title', () => {
    const bookmark = pastedLinkBookmark({ url: 'https://Me@Host.test:99/a', title: '' });
    expect(bookmark).toMatchObject({
      title: 'https://Me@Host.test:99/a',
      folder: '',
      tags: [],
      favicon: 'https://www.google.com/s2/favicons?domain=host.test&sz=32',
    });
    expect(Object.keys(bookmark)).toEqual(['id', 'title', 'url', 'folder', 'tags', 'addedAt', 'favicon']);
  });
});
