import { describe, expect, it } from 'vitest';
import { exportJsonTree } from './export-writers';
import { INVALID_JSON_MESSAGE, MAX_JSON_NESTING, TOO_DEEP_JSON_MESSAGE, isPlainObject, parseJsonBookmarks } from './parse-json-bookmarks';

const brief = (text: string) => parseJsonBookmarks(text).map(({ url, folder }) => [url, folder]);

describe('parseJsonBookmarks', () => {
  it('takes a stored bookmark list back whole', () => {
    const stored = [
      { id: 'a1', title: 'A', url: 'https://a.test/', folder: 'Work / X', tags: ['t'], addedAt: '2020', favicon: 'f', isOrganized: true },
      { id: 'b1', title: 'B', url: 'http://b.test/', folder: '', tags: [], addedAt: 'x', favicon: 'g', isOrganized: false },
    ];
    expect(parseJsonBookmarks(JSON.stringify(stored))).toEqual(stored);
  });

  it.each([
    ['an empty list', '[]', []],
    ['an empty object', '{}', []],
    ['a number', '5', []],
    ['a text', '"https://a.test/"', []],
    ['null', 'null', []],
    ['a single bookmark', '{"url":"https://a.test/","name":"N","children":[{"url":"https://b.test/"}]}', [['https://a.test/', ''], ['https://b.test/', 'N']]],
    [
      'a tree: root name dropped, children before bookmarks at every level',
      '{"name":"Bookmarks","bookmarks":[{"url":"https://root.test/"}],"children":[{"name":"W","bookmarks":[{"url":"https://w.test/"}],"children":[{"name":"P","bookmarks":[{"url":"https://p.test/"}]}]}]}',
      [['https://p.test/', 'W / P'], ['https://w.test/', 'W'], ['https://root.test/', '']],
    ],
    ['an own folder wins over the node', '[{"name":"N","children":[{"url":"https://a.test/","folder":"Own"}]}]', [['https://a.test/', 'Own']]],
    [
      'entries without a usable address still pass their lists on',
      '[{"url":"HTTPS://x.test/","name":"A","bookmarks":[{"url":"https://a.test/"}]},{"url":5,"children":[{"url":"http://b.test/"}]},{"url":"","name":""}]',
      [['https://a.test/', 'A'], ['http://b.test/', '']],
    ],
    ['a list inside a list is not read', '[[{"url":"https://a.test/"}]]', []],
  ])('%s', (_name, text, expected) => {
    expect(brief(text)).toEqual(expected);
  });

  it('fills missing members and keeps texts unchecked', () => {
    const [first, second] = parseJsonBookmarks(
      '[{"id":"same","url":"https://a.test/x","title":"","tags":["a",1,null,"",["b"],"a"],"isOrganized":"yes","addedAt":"whenever"},{"id":"same","url":"https://a.test/x"}]',
    );
    expect(first).toEqual({
      id: 'same',
      title: 'https://a.test/x',
      url: 'https://a.test/x',
      folder: '',
      tags: ['a', '', 'a'],
      addedAt: 'whenever',
      favicon: 'https://www.google.com/s2/favicons?domain=a.test&sz=32',
    });
    expect(second.id).not.toBe('same');
    expect(second.addedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it.each(['[1,]', '// c\n[]', '[{"url":"https://a.test/"', '', "{'a':1}"])('refuses %j as not JSON', (text) => {
    expect(() => parseJsonBookmarks(text)).toThrow(INVALID_JSON_MESSAGE);
  });

  it('walks to the nesting limit and refuses one level more', () => {
    const nested = (depth: number) => '{"name":"f","children":['.repeat(depth) + '{"url":"https://deep.test/"}' + ']}'.repeat(depth);
    const atLimit = parseJsonBookmarks(`[${nested(MAX_JSON_NESTING - 1)}]`);
    expect(atLimit).toHaveLength(1);
    expect(() => parseJsonBookmarks(`[${nested(MAX_JSON_NESTING)}]`)).toThrow(TOO_DEEP_JSON_MESSAGE);
    expect(() => parseJsonBookmarks(`[${nested(100_000)}]`)).toThrow(TOO_DEEP_JSON_MESSAGE);
  });

  it('reads its own tree export back', () => {
    const library = [
      { id: '1', title: 'A', url: 'https://a.test/', folder: 'Work/Projects', tags: ['x'], addedAt: '2021-03-21T14:39:19.123Z', favicon: '' },
      { id: '2', title: 'B', url: 'https://b.test/', folder: '', tags: [], addedAt: 'not a date', favicon: '' },
    ];
    const back = parseJsonBookmarks(exportJsonTree(library));
    expect(back.map(({ title, url, folder, tags, addedAt }) => ({ title, url, folder, tags, addedAt }))).toEqual([
      { title: 'B', url: 'https://b.test/', folder: 'Unsorted', tags: [], addedAt: 'not a date' },
      { title: 'A', url: 'https://a.test/', folder: 'Work / Projects', tags: ['x'], addedAt: '2021-03-21T14:39:19.123Z' },
    ]);
    expect(back.map((b) => b.id)).not.toContain('1');
  });

  it.each([
    [{}, true],
    [[], false],
    [null, false],
    ['x', false],
  ])('isPlainObject(%j) is %s', (value, expected) => {
    expect(isPlainObject(value)).toBe(expected);
  });
});
