import { describe, expect, it } from 'vitest';
import { bookmarkListText } from './list-text';
import type { Bookmark } from './types';

const record = (id: string, extra: Record<string, unknown> = {}) =>
  ({ id, title: `T ${id}`, url: `https://e.example/${id}`, folder: '', tags: [], addedAt: '', favicon: '', ...extra }) as Bookmark;

describe('the stored text of the bookmark list', () => {
  it.each([
    ['an empty list', []],
    ['plain records', [record('a'), record('b')]],
    ['members the record does not name, quotes, line breaks and non-Latin text', [record('c', { note: 'a "b"\n東京 \u2028', nested: { x: [1, null] } })]],
    ['an absent flag and a set one', [record('d', { isOrganized: undefined }), record('e', { isOrganized: true })]],
  ])('is what JSON.stringify makes of %s', (_name, list) => {
    expect(bookmarkListText(list as Bookmark[])).toBe(JSON.stringify(list));
  });

  it('follows a record replaced in the list', () => {
    const list = [record('a'), record('b')];
    bookmarkListText(list);
    const edited = [list[0], { ...list[1], title: 'Edited' }];
    expect(bookmarkListText(edited)).toBe(JSON.stringify(edited));
  });
});
