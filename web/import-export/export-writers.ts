import type { Bookmark } from '../store';
import { LEVEL_SEPARATOR, UNSORTED_LABEL } from '../store/records';

/** What the writers read of a bookmark; they never change it. */
export type ExportedBookmark = Pick<Bookmark, 'title' | 'url' | 'folder' | 'tags' | 'addedAt'>;

export const EXPORT_CONTENT_TYPES = {
  json: 'application/json',
  csv: 'text/csv',
  html: 'text/html',
} as const;

export const UNSORTED_EXPORT_FOLDER = UNSORTED_LABEL;
const JSON_ROOT_NAME = 'Bookmarks';

export interface ExportEntry {
  title: string;
  url: string;
  tags: string[];
  addedAt: string;
}

export interface ExportNode {
  name: string;
  bookmarks: ExportEntry[];
  children: ExportNode[];
}

const BLANK_ONLY = /^\s*$/;

/** The folder levels a bookmark is filed under, outermost first; none means the root. */
export function exportLevels(folder: string): string[] {
  const path = folder === '' ? UNSORTED_EXPORT_FOLDER : folder;
  return path.split(LEVEL_SEPARATOR).filter((piece) => !BLANK_ONLY.test(piece));
}

// Stored records may carry odd members; the writers must not fail on them.
function asText(value: unknown): string {
  return typeof value === 'string' ? value : value == null ? '' : String(value);
}

function tagList(value: unknown): string[] {
  return Array.isArray(value) ? value.map(asText) : [];
}

interface TreeNode<T> {
  name: string;
  items: T[];
  children: Map<string, TreeNode<T>>;
}

function newNode<T>(name: string): TreeNode<T> {
  return { name, items: [], children: new Map() };
}

function buildTree<T>(bookmarks: readonly ExportedBookmark[], item: (b: ExportedBookmark) => T): TreeNode<T> {
  const root = newNode<T>('');
  // Libraries hold few distinct folder texts: each is split and walked once.
  const nodeOfFolder = new Map<string, TreeNode<T>>();
  const walk = (folder: string) => {
    let node = root;
    for (const level of exportLevels(folder)) {
      let child = node.children.get(level);
      if (child === undefined) {
        child = newNode<T>(level);
        node.children.set(level, child);
      }
      node = child;
    }
    nodeOfFolder.set(folder, node);
    return node;
  };
  for (const bookmark of bookmarks) {
    const folder = asText(bookmark.folder);
    (nodeOfFolder.get(folder) ?? walk(folder)).items.push(item(bookmark));
  }
  return root;
}

/** Children in folder order: the user's collation at default strength; sort is stable for ties. */
function sortedChildren<T>(node: TreeNode<T>, collator: Intl.Collator): TreeNode<T>[] {
  return [...node.children.values()].sort((a, b) => collator.compare(a.name, b.name));
}

function toExportNode(node: TreeNode<ExportEntry>, name: string, collator: Intl.Collator): ExportNode {
  return {
    name,
    bookmarks: node.items,
    children: sortedChildren(node, collator).map((child) => toExportNode(child, child.name, collator)),
  };
}

export function exportJsonTree(bookmarks: readonly ExportedBookmark[]): string {
  const tree = buildTree<ExportEntry>(bookmarks, (b) => ({
    title: b.title,
    url: b.url,
    tags: b.tags,
    addedAt: b.addedAt,
  }));
  return JSON.stringify(toExportNode(tree, JSON_ROOT_NAME, new Intl.Collator()), null, 2);
}

const CSV_HEADER = ['Title', 'URL', 'Folder', 'Tags', 'Added At'].join(',');

// A spreadsheet reads a cell that begins with one of these as a formula, even inside quotes.
const FORMULA_START = /^[=+\-@\t\r]/;

/** The cell as a spreadsheet shows it: a leading apostrophe keeps a formula-like text a text. */
export function spreadsheetSafe(value: string): string {
  return FORMULA_START.test(value) ? `'${value}` : value;
}

function csvField(value: string): string {
  const cell = spreadsheetSafe(value);
  return `"${cell.includes('"') ? cell.replaceAll('"', '""') : cell}"`;
}

export function exportCsv(bookmarks: readonly ExportedBookmark[]): string {
  const lines = [CSV_HEADER];
  for (const b of bookmarks) {
    const fields = [asText(b.title), asText(b.url), asText(b.folder), tagList(b.tags).join(', '), asText(b.addedAt)];
    lines.push(fields.map(csvField).join(','));
  }
  return lines.join('\n');
}

const HTML_ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const MARKUP = /[&<>"]/;
const MARKUP_ALL = /[&<>"]/g;

/** One pass gives the same text as replacing "&" first, then "<", ">" and the double quote. */
export function escapeHtml(text: string): string {
  // Most texts hold no markup character; they are returned as they are.
  return MARKUP.test(text) ? text.replace(MARKUP_ALL, (c) => HTML_ENTITIES[c]) : text;
}

const NETSCAPE_HEAD = [
  '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
  '<!-- This is an automatically generated file.',
  '     It will be read and overwritten.',
  '     DO NOT EDIT! -->',
  '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
  '<TITLE>Bookmarks</TITLE>',
  '<H1>Bookmarks</H1>',
  '<DL><p>',
];
const NETSCAPE_FOOT = '</DL><p>';

/** Whole seconds since the epoch, floored; "NaN" for a text that is no date. */
export function addDateSeconds(addedAt: unknown): string {
  return String(Math.floor(Date.parse(asText(addedAt)) / 1000));
}

function bookmarkLine(b: ExportedBookmark, indent: string): string {
  const tags = tagList(b.tags);
  const tagsAttribute = tags.length > 0 ? ` TAGS="${escapeHtml(tags.join(','))}"` : '';
  return (
    `${indent}<DT><A HREF="${escapeHtml(asText(b.url))}" ADD_DATE="${addDateSeconds(b.addedAt)}"` +
    `${tagsAttribute}>${escapeHtml(asText(b.title))}</A>`
  );
}

function writeFolderBody(
  node: TreeNode<ExportedBookmark>,
  depth: number,
  lines: string[],
  collator: Intl.Collator,
): void {
  // A node's own bookmarks and its child folders' headings share one indent.
  const indent = ' '.repeat(4 * (depth + 2));
  for (const b of node.items) lines.push(bookmarkLine(b, indent));
  for (const child of sortedChildren(node, collator)) {
    lines.push(`${indent}<DT><H3>${escapeHtml(child.name)}</H3>`, `${indent}<DL><p>`);
    writeFolderBody(child, depth + 1, lines, collator);
    lines.push(`${indent}</DL><p>`);
  }
}

export function exportNetscapeHtml(bookmarks: readonly ExportedBookmark[]): string {
  const body: string[] = [];
  writeFolderBody(buildTree(bookmarks, (b) => b), 0, body, new Intl.Collator());
  return [...NETSCAPE_HEAD, ...(body.length > 0 ? body : ['']), NETSCAPE_FOOT].join('\n');
}
