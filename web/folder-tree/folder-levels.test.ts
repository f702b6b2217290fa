/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { exportJsonTree, exportNetscapeHtml } from '../import-export/export-writers';
import { parseHtmlBookmarks } from '../import-export/parse-html-bookmarks';
import { joinPath } from '../store/records/folder-path';
import * as ops from '../store/records/operations';
import type { LibraryState } from '../store/records/types';
import { buildFolderTree } from './folder-tree-builder';
import { getAllBookmarksInNode, type FolderNode } from './folder-tree-model';

// A browser file whose "Reading" folder holds a link and a subfolder.
const FILE = resolve('tests/fixtures/bookmark-files/browser-export.html');

function imported(): LibraryState {
  return ops.addBookmarks(ops.emptyLibrary(), parseHtmlBookmarks(readFileSync(FILE, 'utf8')));
}

const tree = (s: LibraryState) => buildFolderTree(s.bookmarks, s.folders);
const outline = (node: FolderNode): string[] => node.children.flatMap((c) => [`${'  '.repeat(c.level - 1)}${c.name} [${c.bookmarks.map((b) => b.title).join(', ')}]`, ...outline(c)]);

describe('folder levels of an imported browser file', () => {
  it('draws a folder holding links and subfolders once, with both', () => {
    const library = imported();
    expect(library.folders).toEqual(['Reading', 'Reading / Deep, and  deeper']);
    expect(outline(tree(library))).toEqual(['Reading [An essay]', '  Deep, and  deeper [Dated as text]']);
  });

  it.each<[string, (s: LibraryState, reading: FolderNode) => LibraryState]>([
    ['New Folder with a bare "/"', (s) => ops.addFolders(s, ['Reading/Podcasts'])],
    ['New Folder with the blanks importers write', (s) => ops.addFolders(s, ['Reading / Podcasts'])],
    ['the "+" of the folder', (s, reading) => ops.addFolders(s, [joinPath(reading.path, 'Podcasts')])],
  ])('%s makes the subfolder under that one node', (_name, add) => {
    const library = imported();
    const after = add(library, tree(library).children[0]);
    expect(outline(tree(after))).toEqual(['Reading [An essay]', '  Deep, and  deeper [Dated as text]', '  Podcasts []']);
    expect(ops.addFolders(after, ['Reading/Podcasts', 'Reading / Podcasts'])).toBe(after);
  });

  it.each([['Reading / Deep, and  deeper'], ['Reading/Deep, and  deeper'], ['Reading /Deep, and  deeper']])('moves %s like every other text of it', (source) => {
    const library = ops.addFolders(imported(), ['Elsewhere']);
    const move = ops.moveFolder(library, source, 'Elsewhere', 'into');
    expect(move.newPath).toBe('Elsewhere/Deep, and  deeper');
    expect(move.state.folders).toEqual(['Reading', 'Elsewhere', 'Elsewhere/Deep, and  deeper']);
    expect(move.state.bookmarks.filter((b) => b.title === 'Dated as text').map((b) => b.folder)).toEqual(['Elsewhere/Deep, and  deeper']);
    expect(outline(tree(move.state))).toEqual(['Reading [An essay]', 'Elsewhere []', '  Deep, and  deeper [Dated as text]']);
  });

  it('moves a bookmark into the folder under the text the tree names it by, and keeps its text within it', () => {
    const library = imported();
    const deep = library.bookmarks.find((b) => b.title === 'Dated as text')!;
    const first = library.bookmarks.find((b) => b.title === 'First link after the mark')!;
    const into = ops.moveBookmark(library, first.id, 'Reading/Deep, and  deeper', null, 'after');
    expect(into.bookmarks.find((b) => b.id === first.id)!.folder).toBe('Reading/Deep, and  deeper');
    expect(into.folders).toBe(library.folders);
    const within = ops.moveBookmark(into, deep.id, 'Reading/Deep, and  deeper', null, 'after');
    expect(within.bookmarks.find((b) => b.id === deep.id)).toBe(deep);
  });

  it('writes the JSON-tree and browser-file exports of the tree as those of the library', () => {
    const library = imported();
    const shown = getAllBookmarksInNode(tree(library));
    expect(exportJsonTree(shown)).toBe(exportJsonTree(library.bookmarks));
    expect(exportNetscapeHtml(shown)).toBe(exportNetscapeHtml(library.bookmarks));
  });
});
