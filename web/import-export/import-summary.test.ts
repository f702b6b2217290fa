import { describe, expect, it } from 'vitest';
import type { Bookmark } from '../store';
import { bookmarkFileKind, countDuplicates, distinctFolders, folderChips } from './import-summary';
import { importTexts } from './import-texts';

const bookmark = (url: string, folder = ''): Bookmark => ({ id: url, title: url, url, folder, tags: [], addedAt: '', favicon: '' });

describe('import summary', () => {
  it.each([
    ['BOOKMARKS.HTML', 'html'],
    ['export.Json', 'json'],
    ['old.htm', 'html'],
    ['bookmarks.txt', null],
    ['html', null],
    ['a.json.txt', null],
  ])('%s is read as %s', (name, kind) => {
    expect(bookmarkFileKind(name)).toBe(kind);
  });

  it('counts every imported copy of a known address, and none of a new one', () => {
    const library = [bookmark('https://a.test/')];
    const imported = ['https://a.test/', 'https://a.test/', 'https://b.test/', 'https://b.test/'].map((u) => bookmark(u));
    expect(countDuplicates(imported, library)).toBe(2);
  });

  it('lists folders once each, unsorted included, and folds past twelve chips', () => {
    const folders = distinctFolders(['', 'A', '', 'B', 'A'].map((f, i) => bookmark(`https://${i}.test/`, f)));
    expect(folders).toEqual(['', 'A', 'B']);
    // A file may write one folder in more than one text: it is one folder, shown by its first.
    const texts = ['A / B', 'A/B', 'C', 'A /B', 'a/b'].map((f, i) => bookmark(`https://t${i}.test/`, f));
    expect(distinctFolders(texts)).toEqual(['A / B', 'C', 'a/b']);
    const many = Array.from({ length: 15 }, (_, i) => `F${i}`);
    expect(folderChips(many)).toEqual({ shown: many.slice(0, 12), more: 3 });
  });

  it.each([
    [1, 'Keep existing 1 bookmark and add new ones (duplicates will be skipped).', '1 URL detected'],
    [2, 'Keep existing 2 bookmarks and add new ones (duplicates will be skipped).', '2 URLs detected'],
    [0, 'Keep existing 0 bookmarks and add new ones (duplicates will be skipped).', '0 URLs detected'],
  ])('counts %i in the singular or plural', (n, keep, detected) => {
    expect(importTexts.replaceOff(n)).toBe(keep);
    expect(importTexts.urlsDetected(n)).toBe(detected);
  });
});
