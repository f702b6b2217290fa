import { Parser, defaultTreeAdapter, type DefaultTreeAdapterTypes, type TreeAdapter, type DefaultTreeAdapterMap } from 'parse5';
import type { Bookmark } from '../store';
import { faviconUrl } from './favicon-url';
import { joinFolderPath } from './folder-path';
import { generateId } from './generate-id';
import { parseAddDate } from './parse-add-date';

type Node = DefaultTreeAdapterTypes.Node;
type Element = DefaultTreeAdapterTypes.Element;

export const UNNAMED_FOLDER = 'Unnamed Folder';
/** Deepest list nesting read; the tree builder slows quadratically far below 100,000 levels. */
export const MAX_HTML_NESTING = 1000;
export const TOO_DEEP_HTML_MESSAGE = `Invalid bookmark file: folders nested more than ${MAX_HTML_NESTING} levels deep`;
/** Characters handed to the parser at a time, between which the caller hears how far it has come. */
export const HTML_PIECE_LENGTH = 1 << 16;

const isElement = (node: Node): node is Element => 'tagName' in node;

// As the document's getAttribute reads it: the first attribute of that qualified name.
function attribute(element: Element, name: string): string | null {
  for (const attr of element.attrs) {
    if (attr.name === name && !attr.prefix) return attr.value;
  }
  return null;
}

// The text of every text node below, in document order; a template's contents are not below.
function textContent(element: Element): string {
  let text = '';
  const pending: Node[] = [...element.childNodes].reverse();
  while (pending.length > 0) {
    const node = pending.pop()!;
    if (node.nodeName === '#text') text += (node as DefaultTreeAdapterTypes.TextNode).value;
    else if (isElement(node)) for (let i = node.childNodes.length - 1; i >= 0; i--) pending.push(node.childNodes[i]);
  }
  return text;
}

interface ListFrame {
  children: readonly Node[];
  at: number;
  path: string;
}

interface EntryParts {
  heading: Element | null;
  link: Element | null;
  list: Element | null;
}

// Only direct children count; a DT holds at most a heading, a link and a list.
function entryParts(entry: Element): EntryParts {
  const parts: EntryParts = { heading: null, link: null, list: null };
  for (const child of entry.childNodes) {
    if (!isElement(child)) continue;
    const name = child.tagName;
    if (name === 'h3') parts.heading ??= child;
    else if (name === 'a') parts.link ??= child;
    else if (name === 'dl') parts.list ??= child;
  }
  return parts;
}

function splitTags(value: string | null): string[] {
  if (!value) return [];
  return value
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

function bookmarkFromLink(link: Element, url: string, folder: string, importTime: string): Bookmark {
  return {
    id: generateId(),
    title: textContent(link).trim() || url,
    url,
    folder,
    tags: splitTags(attribute(link, 'tags')),
    addedAt: parseAddDate(attribute(link, 'add_date'), importTime),
    favicon: faviconUrl(url),
  };
}

const listFrame = (list: Element, path: string): ListFrame => ({ children: list.childNodes, at: 0, path });

// Iterative so that a file nested many thousands of levels deep cannot exhaust the stack.
function walkList(start: Element, out: Bookmark[], importTime: string): void {
  const stack: ListFrame[] = [listFrame(start, '')];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    if (frame.at >= frame.children.length) {
      stack.pop();
      continue;
    }
    const element = frame.children[frame.at++];
    if (!isElement(element)) continue;
    const name = element.tagName;
    if (name === 'dl') {
      stack.push(listFrame(element, frame.path));
      continue;
    }
    if (name !== 'dt') continue;
    const { heading, link, list } = entryParts(element);
    if (heading !== null && list !== null) {
      const folderName = textContent(heading).trim() || UNNAMED_FOLDER;
      stack.push(listFrame(list, joinFolderPath(frame.path, folderName)));
      continue;
    }
    if (link !== null) {
      const url = attribute(link, 'href') ?? '';
      if (url.startsWith('http')) out.push(bookmarkFromLink(link, url, frame.path, importTime));
    }
    if (list !== null) stack.push(listFrame(list, frame.path));
  }
}

function isStartList(list: Element): boolean {
  const parent = list.parentNode;
  if (parent === null || !isElement(parent)) return true;
  return parent.tagName !== 'dt' && parent.tagName !== 'dl';
}

// Every list element in document order, as the document's getElementsByTagName gives them.
function listsInOrder(document: DefaultTreeAdapterTypes.Document): Element[] {
  const lists: Element[] = [];
  const pending: Node[] = [...document.childNodes].reverse();
  while (pending.length > 0) {
    const node = pending.pop()!;
    if (!isElement(node)) continue;
    if (node.tagName === 'dl') lists.push(node);
    for (let i = node.childNodes.length - 1; i >= 0; i--) pending.push(node.childNodes[i]);
  }
  return lists;
}

/** The links of a parsed browser bookmark file, in the order the walk meets them. */
export function bookmarksFromDocument(document: DefaultTreeAdapterTypes.Document): Bookmark[] {
  const importTime = new Date().toISOString();
  const out: Bookmark[] = [];
  for (const list of listsInOrder(document)) {
    if (isStartList(list)) walkList(list, out, importTime);
  }
  return out;
}

const LIST_TAG = /<(\/?)dl[\s/>]/gi;

/** How deeply the file's list tags nest, counted on the text before any parsing. */
export function listNestingDepth(text: string): number {
  let depth = 0;
  let deepest = 0;
  for (const [, closing] of text.matchAll(LIST_TAG)) {
    depth = closing ? Math.max(0, depth - 1) : depth + 1;
    deepest = Math.max(deepest, depth);
  }
  return deepest;
}

// Counts the links the parser makes as it goes, so a long read can say how far it has come.
function countingLinks(): { adapter: TreeAdapter<DefaultTreeAdapterMap>; seen: () => number } {
  let links = 0;
  const adapter: TreeAdapter<DefaultTreeAdapterMap> = {
    ...defaultTreeAdapter,
    createElement(tagName, namespaceURI, attrs) {
      if (tagName === 'a' && attrs.some((attr) => attr.name === 'href' && !attr.prefix && attr.value.startsWith('http'))) links += 1;
      return defaultTreeAdapter.createElement(tagName, namespaceURI, attrs);
    },
  };
  return { adapter, seen: () => links };
}

/**
 * The links of a browser bookmark file, parsed as a browser parses an HTML document with
 * scripting off; fails only on a file nested past the limit. `onPiece` hears, after each piece
 * of the text, how many links the parser has met so far.
 */
export function parseHtmlBookmarks(text: string, onPiece?: (linksSeen: number) => void, pieceLength = HTML_PIECE_LENGTH): Bookmark[] {
  if (listNestingDepth(text) > MAX_HTML_NESTING) throw new Error(TOO_DEEP_HTML_MESSAGE);
  const { adapter, seen } = countingLinks();
  const parser = new Parser({ scriptingEnabled: false, treeAdapter: adapter });
  for (let at = 0; at < text.length; at += pieceLength) {
    parser.tokenizer.write(text.slice(at, at + pieceLength), false);
    onPiece?.(seen());
  }
  parser.tokenizer.write('', true);
  return bookmarksFromDocument(parser.document);
}
