import type { Bookmark } from '../store';
import { faviconUrl } from './favicon-url';
import { joinFolderPath } from './folder-path';
import { generateId } from './generate-id';
import { parseAddDate } from './parse-add-date';
import { inSlices } from '../store/scheduling';

export const UNNAMED_FOLDER = 'Unnamed Folder';
/** Deepest list nesting read: the web view's own parser slows quadratically as lists nest deeper. */
export const MAX_HTML_NESTING = 1000;
export const TOO_DEEP_HTML_MESSAGE = `Invalid bookmark file: folders nested more than ${MAX_HTML_NESTING} levels deep`;
/** Characters handed to the parser at a time. */
export const HTML_PIECE_LENGTH = 1 << 14;
/** Entries walked between two looks at the clock. */
const ENTRIES_PER_STEP = 500;

interface ListFrame {
  next: Element | null;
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
  for (let child = entry.firstElementChild; child !== null; child = child.nextElementSibling) {
    const name = child.localName;
    if (name === 'h3') parts.heading ??= child;
    else if (name === 'a') parts.link ??= child;
    else if (name === 'dl') parts.list ??= child;
  }
  return parts;
}

function splitTags(attribute: string | null): string[] {
  if (!attribute) return [];
  return attribute
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

function bookmarkFromLink(link: Element, url: string, folder: string, importTime: string): Bookmark {
  return {
    id: generateId(),
    title: (link.textContent ?? '').trim() || url,
    url,
    folder,
    tags: splitTags(link.getAttribute('tags')),
    addedAt: parseAddDate(link.getAttribute('add_date'), importTime),
    favicon: faviconUrl(url),
  };
}

// Iterative so that a file nested many thousands of levels deep cannot exhaust the stack; steps
// out every few hundred entries so that a caller may let the page draw.
function* walkList(start: Element, out: Bookmark[], importTime: string): Generator<void, void, void> {
  const stack: ListFrame[] = [{ next: start.firstElementChild, path: '' }];
  let entries = 0;
  while (stack.length > 0) {
    if (++entries % ENTRIES_PER_STEP === 0) yield;
    const frame = stack[stack.length - 1];
    const element = frame.next;
    if (element === null) {
      stack.pop();
      continue;
    }
    frame.next = element.nextElementSibling;
    const name = element.localName;
    if (name === 'dl') {
      stack.push({ next: element.firstElementChild, path: frame.path });
      continue;
    }
    if (name !== 'dt') continue;
    const { heading, link, list } = entryParts(element);
    if (heading !== null && list !== null) {
      const folderName = (heading.textContent ?? '').trim() || UNNAMED_FOLDER;
      stack.push({ next: list.firstElementChild, path: joinFolderPath(frame.path, folderName) });
      continue;
    }
    if (link !== null) {
      const url = link.getAttribute('href') ?? '';
      if (url.startsWith('http')) out.push(bookmarkFromLink(link, url, frame.path, importTime));
    }
    if (list !== null) stack.push({ next: list.firstElementChild, path: frame.path });
  }
}

function isStartList(list: Element): boolean {
  const parent = list.parentElement?.localName;
  return parent !== 'dt' && parent !== 'dl';
}

function* walkDocument(document: Document, out: Bookmark[]): Generator<void, void, void> {
  const importTime = new Date().toISOString();
  for (const list of Array.from(document.getElementsByTagName('dl'))) {
    if (isStartList(list)) yield* walkList(list, out, importTime);
  }
}

/** The links of a parsed browser bookmark file, in the order the walk meets them. */
export function bookmarksFromDocument(document: Document): Bookmark[] {
  const out: Bookmark[] = [];
  for (const _ of walkDocument(document, out));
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

/** The links of a browser bookmark file; fails only on a file nested past the limit. */
export function parseHtmlBookmarks(text: string): Bookmark[] {
  if (listNestingDepth(text) > MAX_HTML_NESTING) throw new Error(TOO_DEEP_HTML_MESSAGE);
  return bookmarksFromDocument(new DOMParser().parseFromString(text, 'text/html'));
}

const LINK_TAG = /<a[\s>]/gi;

// A piece never ends between the two halves of a character or of a CR LF line end.
function pieceEnd(text: string, start: number): number {
  let end = Math.min(text.length, start + HTML_PIECE_LENGTH);
  const last = text.charCodeAt(end - 1);
  if (end < text.length && ((last >= 0xd800 && last <= 0xdbff) || last === 0x0d)) end += 1;
  return end;
}

function* writePieces(text: string, into: Document, onLinks: (seen: number) => void): Generator<void, void, void> {
  let links = 0;
  for (let start = 0; start < text.length; ) {
    const end = pieceEnd(text, start);
    const piece = text.slice(start, end);
    into.write(piece);
    links += piece.match(LINK_TAG)?.length ?? 0;
    onLinks(links);
    start = end;
    yield;
  }
}

/**
 * The same as `parseHtmlBookmarks`, read by the same parser, but in slices between which the page
 * draws: the text goes into an inert document (no scripts run, nothing is fetched) a piece at a
 * time, then the walk goes a few hundred entries at a time. `onProgress` hears how many links
 * have been read so far, and the whole once it is known.
 */
export async function readHtmlBookmarks(text: string, onProgress: (read: number, total?: number) => void): Promise<Bookmark[]> {
  if (listNestingDepth(text) > MAX_HTML_NESTING) throw new Error(TOO_DEEP_HTML_MESSAGE);
  const parsed = document.implementation.createHTMLDocument('');
  parsed.open();
  await inSlices(writePieces(text, parsed, onProgress));
  parsed.close();
  const out: Bookmark[] = [];
  await inSlices(walkDocument(parsed, out));
  // Emptied at once: the engine would otherwise keep the whole tree until a later collection,
  // which then holds the window for several frames.
  parsed.open();
  parsed.close();
  onProgress(out.length, out.length);
  return out;
}
