import { describe, expect, it } from 'vitest';
import { findShown, searchIndexFor, searchPreparation, type BookmarkFilters, type ShownList } from './bookmark-filter';
import type { Bookmark } from '../store';
import { makeBookmark } from '../../tests/web-support/bookmark-fixture';

// A fresh search with nothing carried over from an earlier one.
function filterBookmarks(bookmarks: readonly Bookmark[], filters: BookmarkFilters): readonly Bookmark[] {
  return findShown(searchIndexFor(bookmarks), filters).bookmarks;
}

const library = [
  makeBookmark({ title: 'Two  blanks', url: 'https://a.test/', folder: 'Work', tags: ['JavaScript'] }),
  makeBookmark({ title: 'one blank', url: 'https://B.TEST/Path', folder: '', tags: ['react', 'js'] }),
  makeBookmark({ title: 'ÉCOLE', url: 'https://c.test/', folder: 'Work / Sub', tags: ['ui  kit'] }),
  makeBookmark({ title: 'İstanbul', url: 'https://d.test/', folder: 'work', tags: [] }),
];

function shown(patch: Partial<BookmarkFilters>): string[] {
  return filterBookmarks(library, { search: '', folder: null, tag: null, ...patch }).map((b) => b.title);
}

describe('filterBookmarks', () => {
  it('chooses a folder whatever blanks its texts hold around "/"', () => {
    const texts = ['Work / Sub', 'Work/Sub', 'Work', 'Work /Sub/x', ' Work/Sub'];
    const records = texts.map((folder) => makeBookmark({ title: folder, folder }));
    const found = filterBookmarks(records, { search: '', folder: 'Work/ Sub', tag: null });
    expect(found.map((b) => b.title)).toEqual(['Work / Sub', 'Work/Sub']);
  });

  it.each<[string, BookmarkFilters]>([
    ['nothing filters', { search: '', folder: null, tag: null }],
    ['every bookmark matches', { search: '.test/', folder: null, tag: null }],
  ])('returns the library itself when %s', (_, filters) => {
    expect(filterBookmarks(library, filters)).toBe(library);
  });

  it.each<[string, Partial<BookmarkFilters>, string[]]>([
    ['two blanks, untrimmed', { search: '  ' }, ['Two  blanks', 'ÉCOLE']],
    ['one blank', { search: ' ' }, ['Two  blanks', 'one blank', 'ÉCOLE']],
    ['capitals find lower case', { search: 'ONE' }, ['one blank']],
    ['lower case finds capitals in the address', { search: 'b.test/path' }, ['one blank']],
    ['non-ASCII case folding', { search: 'école' }, ['ÉCOLE']],
    ['locale-independent lower-casing', { search: 'i̇stanbul' }, ['İstanbul']],
    ['a part of a tag', { search: 'scri' }, ['Two  blanks']],
    ['no match across fields', { search: 'blanks\nhttps' }, []],
    ['no match across tags', { search: 'react js' }, []],
    ['no match', { search: 'zzz' }, []],
    ['no match across two bookmarks', { search: 'javascriptone' }, []],
    ['a search holding a control character', { search: 'a\u0000' }, []],
    ['the last bookmark', { search: 'stanbul' }, ['İstanbul']],
    ['the unsorted folder', { folder: '' }, ['one blank']],
    ['a folder exactly, not its subfolders or another case', { folder: 'Work' }, ['Two  blanks']],
    ['a whole tag only', { tag: 'js' }, ['one blank']],
    ['a tag with its case', { tag: 'javascript' }, []],
    ['search, folder and tag together', { search: 'blank', folder: '', tag: 'react' }, ['one blank']],
  ])('%s', (_, filters, titles) => {
    expect(shown(filters)).toEqual(titles);
  });

  it('finds a search holding a line feed within one field, never across two', () => {
    const records = [makeBookmark({ title: 'first\nsecond', url: 'https://x.test/' }), makeBookmark({ title: 'other', url: 'https://y.test/' })];
    const titles = (search: string) => filterBookmarks(records, { search, folder: null, tag: null }).map((b) => b.title);
    expect(titles('st\nse')).toEqual(['first\nsecond']);
    expect(titles('second\nhttps')).toEqual([]);
    expect(titles('x.test/\u0000other')).toEqual([]);
  });

  it('sees a changed record, not the search text of its earlier version', () => {
    const before = makeBookmark({ title: 'old name' });
    expect(filterBookmarks([before], { search: 'old', folder: null, tag: null })).toHaveLength(1);
    const after = { ...before, title: 'new name' };
    expect(filterBookmarks([after], { search: 'old', folder: null, tag: null })).toHaveLength(0);
  });
});

describe('findShown', () => {
  const noFilter = { search: '', folder: null, tag: null };
  const sequences: [string, Partial<BookmarkFilters>[]][] = [
    ['typing forward', [{ search: 'b' }, { search: 'bl' }, { search: 'bla' }, { search: 'blan' }]],
    ['typing back', [{ search: 'blan' }, { search: 'bl' }, { search: '' }, { search: 'o' }]],
    ['a search inside the last one, not a prefix', [{ search: 'an' }, { search: 'blank' }, { search: 'lank' }]],
    ['changing case', [{ search: 'ONE' }, { search: 'one b' }]],
    ['filters changing under the search', [{ search: 'b', folder: '' }, { search: 'bl', folder: 'Work' }, { search: 'bla', tag: 'js' }]],
    // The first "n" of "one blank" stands before its "nk"; "Two  blanks" holds "n" only in "nk".
    ['growing past where the shorter search first stood', [{ search: 'n' }, { search: 'nk' }, { search: 'nks' }]],
    ['growing in capitals', [{ search: 'B' }, { search: 'BLA' }, { search: 'BLANKS' }]],
    ['growing into the next field', [{ search: 'k' }, { search: 'k\nh' }, { search: 'k' }, { search: 'ks' }]],
    ['deleting back to a shorter search, then typing on', [{ search: 'bl' }, { search: 'bla' }, { search: 'blank' }, { search: 'bl' }, { search: 'b' }, { search: 'bo' }]],
    ['deleting back past where typing began', [{ search: 'lan' }, { search: 'la' }, { search: 'l' }, { search: '' }, { search: 'l' }]],
    ['growing while every bookmark found stays found in its place', [{ search: 'a' }, { search: 'an' }, { search: 'ank' }]],
    // Every address holds "tt", after the "t" that two titles hold.
    ['growing while every bookmark found stays found further on', [{ search: 't' }, { search: 'tt' }, { search: 'ttp' }, { search: 'ttps' }]],
  ];

  it.each(sequences)('gives what a fresh search gives when %s', (_, steps) => {
    const index = searchIndexFor(library);
    let previous: ShownList | undefined;
    for (const step of steps) {
      const filters = { ...noFilter, ...step };
      previous = findShown(index, filters, previous);
      expect(previous.bookmarks).toEqual(filterBookmarks(library, filters));
    }
  });

  it('finds in a larger library, after each earlier result, what a fresh search finds', () => {
    const large = [...Array.from({ length: 20 }, (_, i) => makeBookmark({ title: `filler ${i}` })), ...library];
    const index = searchIndexFor(large);
    let previous: ShownList | undefined;
    for (const search of ['blank', 'blanks', 'o blanks', 'xo blanks']) {
      const filters = { ...noFilter, search };
      previous = findShown(index, filters, previous);
      expect(previous.bookmarks).toEqual(filterBookmarks(large, filters));
    }
  });

  it.each([
    ['in its place', 'a', 'an'],
    ['further on', 't', 'tt'],
  ])('keeps the shown list itself when a longer search finds every bookmark the shorter one found %s', (_, shorter, longer) => {
    const index = searchIndexFor(library);
    const first = findShown(index, { ...noFilter, search: shorter });
    expect(findShown(index, { ...noFilter, search: longer }, first).bookmarks).toBe(first.bookmarks);
  });

  it('answers the same search again, or one deleted back to, with the result it found before', () => {
    const index = searchIndexFor(library);
    const first = findShown(index, { ...noFilter, search: 'bl' });
    expect(findShown(index, { ...noFilter, search: 'bl' }, first)).toBe(first);
    const longer = findShown(index, { ...noFilter, search: 'blanks' }, first);
    expect(longer.bookmarks.map((b) => b.title)).toEqual(['Two  blanks']);
    expect(findShown(index, { ...noFilter, search: 'bl' }, longer)).toBe(first);
  });

  it('does not reuse a result of another library', () => {
    const other = [...library, makeBookmark({ title: 'blank extra' })];
    const before = findShown(searchIndexFor(library), { ...noFilter, search: 'blan' });
    const after = findShown(searchIndexFor(other), { ...noFilter, search: 'blank' }, before);
    expect(after.bookmarks.map((b) => b.title)).toEqual(['Two  blanks', 'one blank', 'blank extra']);
  });

  // Several thousand texts are joined a chunk at a time: matches at the chunks' edges, the last
  // text, and a search made while the preparation is halfway.
  it.each([
    ['prepared in steps', 'all'],
    ['searched halfway through the steps', 'half'],
    ['searched with no preparation', 'none'],
  ])('finds across a library joined in chunks when %s', (_, prepared) => {
    const large = Array.from({ length: 10_001 }, (_, i) => makeBookmark({ title: i % 4000 === 3999 || i % 4000 === 0 ? `edge ${i}` : `filler ${i}` }));
    const index = searchIndexFor(large);
    const steps = searchPreparation(index);
    if (prepared === 'all') for (const _ of steps);
    if (prepared === 'half') steps.next();
    const found = findShown(index, { ...noFilter, search: 'edge' }).bookmarks.map((b) => b.title);
    if (prepared === 'half') for (const _ of steps);
    expect(found).toEqual(large.filter((b) => b.title.startsWith('edge')).map((b) => b.title));
    expect(findShown(index, { ...noFilter, search: 'filler 10000' }).bookmarks.map((b) => b.title)).toEqual(['filler 10000']);
  });

  it('indexes a library in which every other record was replaced as a fresh index would', () => {
    const base = Array.from({ length: 150_001 }, (_, i) => makeBookmark({ title: `Entry ${i}` }));
    searchIndexFor(base);
    const edited = base.map((b, i) => (i % 2 === 0 ? { ...b, title: `New ${i}` } : b));
    const texts = searchIndexFor(edited).texts;
    expect(texts).toHaveLength(edited.length);
    expect([texts[0], texts[1], texts[150_000]]).toEqual([edited[0], edited[1], edited[150_000]].map((b) => [b.title, b.url, ...b.tags].map((t) => t.toLowerCase()).join('\n')));
  });

  it('indexes each edited library as a fresh index would', () => {
    const base = Array.from({ length: 12 }, (_, i) => makeBookmark({ title: `Entry ${i}`, tags: [`T${i}`] }));
    const versions = [
      base,
      base.filter((_, i) => i !== 0),
      base.filter((_, i) => i !== 0 && i !== 11),
      base.map((b, i) => (i === 5 ? { ...b, title: 'Renamed', tags: ['NEW'] } : b)),
      [base[3], ...base.filter((_, i) => i !== 3)],
      [...base, makeBookmark({ title: 'Added' })],
      [],
      base,
    ];
    for (const version of versions) {
      expect(searchIndexFor(version).texts).toEqual(version.map((b) => [b.title, b.url, ...b.tags].map((t) => t.toLowerCase()).join('\n')));
    }
  });
});

