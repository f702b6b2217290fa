import { describe, expect, it } from 'vitest';
import { updatesFromAnswer } from '../../ai/organize-plan';
import { parseHtmlBookmarks, TOO_DEEP_HTML_MESSAGE } from '../../import-export/parse-html-bookmarks';
import { parseJsonBookmarks, TOO_DEEP_JSON_MESSAGE } from '../../import-export/parse-json-bookmarks';
import { pastedLinkBookmark } from '../../import-export/pasted-link-bookmark';
import { readBookmarksFile } from '../../sync/repo-file';
import { levels } from '../../../tests/web-support/folder-levels';
import { FolderDepthCuts, MAX_FOLDER_DEPTH, pathLevels } from './folder-path';
import { loadLibrary } from '../persistence/load-library';
import { BOOKMARKS_KEY, FOLDERS_KEY } from '../persistence/storage-keys';

/** The folders a path becomes through one entry, and how many that entry counts as cut. */
type Entry = (path: string) => { folders: string[]; cut: number };

// The Import page takes every read or pasted list through one set of cuts before the store.
function imported(list: { folder: string }[]): { folders: string[]; cut: number } {
  const cuts = new FolderDepthCuts();
  return { folders: cuts.records(list).map((b) => b.folder), cut: cuts.count };
}

const entries: [string, Entry][] = [
  ['a JSON file', (path) => imported(parseJsonBookmarks(JSON.stringify([{ url: 'https://a.test/', folder: path }])))],
  [
    'a browser file',
    (path) => imported(parseHtmlBookmarks(`<DL><p><DT><H3>${path}</H3><DL><p><DT><A HREF="https://a.test/">a</A></DL><p></DL><p>`)),
  ],
  [
    'a pulled repository file',
    (path) => {
      const cuts = new FolderDepthCuts();
      const pulled = readBookmarksFile(JSON.stringify([{ id: '1', url: 'https://a.test/', folder: path }]), cuts) ?? [];
      return { folders: pulled.map((b) => b.folder), cut: cuts.count };
    },
  ],
  [
    'an AI answer',
    (path) => {
      const cuts = new FolderDepthCuts();
      const updates = updatesFromAnswer(JSON.stringify({ results: [{ id: '1', folder: path }] }), cuts);
      return { folders: updates.map((u) => u.folder!), cut: cuts.count };
    },
  ],
  [
    'the stored library, its record and its folder list',
    (path) => {
      const stored = { bookmarks: JSON.stringify([{ id: '1', url: 'https://a.test/', folder: path }]), folders: JSON.stringify([path]), aiProvider: null, aiModel: null };
      const library = loadLibrary(stored, () => {});
      return { folders: [library.bookmarks[0].folder, ...library.folders], cut: library.foldersCut[BOOKMARKS_KEY] + library.foldersCut[FOLDERS_KEY] };
    },
  ],
];

const depths = [1, MAX_FOLDER_DEPTH - 1, MAX_FOLDER_DEPTH, MAX_FOLDER_DEPTH + 1, 200_000];
const cases = entries.flatMap(([name, entry]) => depths.map((depth) => [name, depth, entry] as const));

describe('a folder path coming in at every entry', () => {
  it.each(cases)('through %s, %i levels deep, is kept to the folder depth', (_name, depth, entry) => {
    const { folders, cut } = entry(levels(depth, ' / '));
    const kept = Math.min(depth, MAX_FOLDER_DEPTH);
    for (const folder of folders) {
      expect(pathLevels(folder)).toHaveLength(kept);
      expect(folder).toBe(levels(kept, ' / '));
    }
    expect(cut).toBe(depth > MAX_FOLDER_DEPTH ? folders.length : 0);
  });

  it('files a pasted link unsorted, so it brings no path to cut', () => {
    expect(imported([pastedLinkBookmark({ url: 'https://a.test/', title: 'A' })])).toEqual({ folders: [''], cut: 0 });
  });
});

describe('a folder path a file makes by nesting', () => {
  const json = (depth: number) => `[${'{"name":"f","children":['.repeat(depth)}{"url":"https://a.test/"}${']}'.repeat(depth)}]`;
  const html = (depth: number) => '<DL><p><DT><H3>f</H3>'.repeat(depth) + '<DL><DT><A HREF="https://a.test/">a</A></DL>' + '</DL><p>'.repeat(depth);

  it.each([
    ['JSON', json, parseJsonBookmarks],
    ['browser', html, parseHtmlBookmarks],
  ])('in a %s file is kept to the folder depth', (_kind, file, parse) => {
    for (const depth of [MAX_FOLDER_DEPTH, MAX_FOLDER_DEPTH + 1, 3 * MAX_FOLDER_DEPTH]) {
      const { folders, cut } = imported(parse(file(depth)));
      expect(pathLevels(folders[0])).toHaveLength(MAX_FOLDER_DEPTH);
      expect(cut).toBe(depth > MAX_FOLDER_DEPTH ? 1 : 0);
    }
  });

  it.each([
    ['JSON', () => parseJsonBookmarks(json(200_000)), TOO_DEEP_JSON_MESSAGE],
    ['browser', () => parseHtmlBookmarks(html(200_000)), TOO_DEEP_HTML_MESSAGE],
  ])('200,000 levels deep in a %s file is refused with its own message, the stack intact', (_kind, read, message) => {
    expect(read).toThrow(message);
  });
});
