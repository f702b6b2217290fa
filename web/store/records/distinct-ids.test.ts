import { afterEach, describe, expect, it, vi } from 'vitest';
import { mergeDuplicates } from '../../ai/organize-plan';
import { parseHtmlBookmarks } from '../../import-export/parse-html-bookmarks';
import { parseJsonBookmarks } from '../../import-export/parse-json-bookmarks';
import { pastedLinkBookmark } from '../../import-export/pasted-link-bookmark';
import { readBookmarksFile } from '../../sync/repo-file';
import { withDistinctIds } from './distinct-ids';
import { loadLibrary } from '../persistence/load-library';
import * as ops from './operations';
import { recordsById } from './records-by-id';
import type { Bookmark, LibraryState } from './types';

const record = (id: string, url: string, folder = ''): Bookmark => ({ id, title: `t ${url}`, url, folder, tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' });
const json = (records: readonly Partial<Bookmark>[]) => JSON.stringify(records.map((r) => ({ title: 't', folder: '', tags: [], ...r })));

/** Makes the next `count` ids drawn one and the same, as a random source that repeats would. */
function repeatingIds(count: number): void {
  const random = Math.random;
  let left = count * 2;
  vi.spyOn(Math, 'random').mockImplementation(() => (left-- > 0 ? 0.5 : random()));
}

const htmlFile = (url: string) => `<DL><p><DT><A HREF="${url}">Link</A></DL><p>`;

afterEach(() => vi.restoreAllMocks());

// Each entry point gives a library in which at least two records came in with one id.
const entryPoints: [string, () => LibraryState][] = [
  [
    'two JSON imports sharing ids',
    () => {
      const first = ops.addBookmarks(ops.emptyLibrary(), parseJsonBookmarks(json([{ id: '1', url: 'https://a.test/' }, { id: '2', url: 'https://a.test/' }])));
      return ops.addBookmarks(first, parseJsonBookmarks(json([{ id: '2', url: 'https://c.test/' }])));
    },
  ],
  [
    'pasted links',
    () => {
      repeatingIds(3);
      const first = ops.addBookmarks(ops.emptyLibrary(), [pastedLinkBookmark({ url: 'https://a.test/', title: 'A' })]);
      return ops.addBookmarks(first, [pastedLinkBookmark({ url: 'https://b.test/', title: 'B' }), pastedLinkBookmark({ url: 'https://c.test/', title: 'C' })]);
    },
  ],
  [
    'a browser file after a JSON import',
    () => {
      repeatingIds(2);
      const id = parseHtmlBookmarks(htmlFile('https://x.test/'))[0].id;
      const first = ops.addBookmarks(ops.emptyLibrary(), parseJsonBookmarks(json([{ id, url: 'https://a.test/' }])));
      return ops.addBookmarks(first, parseHtmlBookmarks(htmlFile('https://b.test/')));
    },
  ],
  [
    'a pull in place of the library',
    () => {
      const pulled = readBookmarksFile(JSON.stringify([record('1', 'https://a.test/'), record('1', 'https://b.test/'), record('2', 'https://c.test/')]));
      return ops.addBookmarks(ops.emptyLibrary(), pulled!);
    },
  ],
  [
    'the stored list read at start',
    () => {
      const text = JSON.stringify([record('1', 'https://a.test/', 'F'), record('1', 'https://b.test/', 'F'), record('1', 'https://a.test/')]);
      const { bookmarks, folders } = loadLibrary({ bookmarks: text, folders: null, aiProvider: null, aiModel: null }, () => {});
      return { bookmarks, folders };
    },
  ],
  [
    'repeated ids within one file',
    () => ops.addBookmarks(ops.emptyLibrary(), parseJsonBookmarks(json([{ id: '7', url: 'https://a.test/' }, { id: '7', url: 'https://b.test/' }]))),
  ],
];

type Edit = (state: LibraryState, target: Bookmark) => LibraryState;

const edits: [string, Edit][] = [
  ['deleting', (s, target) => ops.removeBookmark(s, target.id)],
  ['updating', (s, target) => ops.updateBookmark(s, target.id, { title: 'changed' })],
  ['AI updating', (s, target) => ops.updateBookmarks(s, [{ id: target.id, title: 'changed', isOrganized: true }])],
  ['moving', (s, target) => ops.moveBookmark(s, target.id, 'Elsewhere', null, 'after')],
  ['removing as merged', (s, target) => ops.removeBookmarks(s, [target.id])],
];

describe('one id a record, whichever way the records came in', () => {
  describe.each(entryPoints)('%s', (_name, enter) => {
    it('holds each id once', () => {
      const { bookmarks } = enter();
      expect(bookmarks.length).toBeGreaterThanOrEqual(2);
      expect(new Set(bookmarks.map((b) => b.id)).size).toBe(bookmarks.length);
    });

    it.each(edits)('%s one record leaves every other record as it was', (_edit, edit) => {
      const state = enter();
      for (const target of state.bookmarks) {
        const next = edit(state, target);
        const others = state.bookmarks.filter((b) => b !== target);
        expect(next.bookmarks.filter((b) => b.id !== target.id)).toEqual(others);
      }
    });
  });

  it('gives the same ids with the records by id as without them', () => {
    const library = ops.addBookmarks(ops.emptyLibrary(), [record('1', 'https://a.test/'), record('2', 'https://b.test/')]);
    const incoming = [record('2', 'https://c.test/'), record('3', 'https://d.test/'), record('3', 'https://e.test/')];
    const kept = (s: LibraryState) => s.bookmarks.map((b) => (['1', '2', '3'].includes(b.id) ? b.id : 'new'));
    const withIndex = ops.addBookmarks(library, incoming, recordsById(library.bookmarks, true));
    expect(kept(withIndex)).toEqual(['1', '2', 'new', '3', 'new']);
    expect(kept(ops.addBookmarks(library, incoming))).toEqual(kept(withIndex));
    expect(new Set(withIndex.bookmarks.map((b) => b.id)).size).toBe(5);
  });

  it('merges duplicates of a library built from imports sharing ids without losing another address', () => {
    const state = entryPoints[0][1]();
    const plan = mergeDuplicates(state.bookmarks);
    const merged = ops.removeBookmarks(state, plan.removedIds);
    expect(plan.removedIds).toHaveLength(1);
    expect(merged.bookmarks.map((b) => b.url)).toEqual(['https://a.test/', 'https://c.test/']);
  });
});

describe('withDistinctIds', () => {
  it('keeps free ids and the very list when nothing repeats', () => {
    const list = [record('a', 'u'), record('b', 'v')];
    expect(withDistinctIds(list, (id) => id === 'x')).toBe(list);
  });

  it('gives the later record of a repeated or held id a new id and keeps the rest of it', () => {
    const ids = ['n1', 'a', 'b', 'n2'];
    const list = [record('a', 'u'), record('a', 'v'), record('b', 'w')];
    const out = withDistinctIds(list, (id) => id === 'b', () => ids.shift()!);
    // A new id already taken is drawn again.
    expect(out.map((b) => b.id)).toEqual(['a', 'n1', 'n2']);
    expect(out[0]).toBe(list[0]);
    expect(out[1]).toEqual({ ...list[1], id: 'n1' });
    expect(list[1].id).toBe('a');
  });
});
