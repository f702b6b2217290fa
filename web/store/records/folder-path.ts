import type { FolderPath } from './types';

/** How the empty path, unsorted bookmarks, is named wherever it is shown or exported. */
export const UNSORTED_LABEL = 'Unsorted';

/**
 * Where folder levels are cut: a "/" with the white space around it. JavaScript's \s is that
 * white space (the listed controls, U+00A0, U+FEFF, the Zs category, U+2028 and U+2029).
 * Importers join levels with " / " and the program with "/": both name the same folder.
 */
export const LEVEL_SEPARATOR = /\s*\/\s*/;
const SEPARATORS = /\s*\/\s*/g;

const SLASH = 0x2f;
const WIDE_BLANK = /\s/;

function isBlank(code: number): boolean {
  if (code === 0x20 || (code >= 0x09 && code <= 0x0d)) return true;
  return code >= 0xa0 && WIDE_BLANK.test(String.fromCharCode(code));
}

/**
 * The path with the blanks around each "/" taken out: the form paths are compared, split and
 * joined in. Blanks at the ends of the whole path stay, as they do in a level's name.
 */
export function plainPath(path: FolderPath): FolderPath {
  // Asked for every record of a move or a build: most paths have no blank beside a "/".
  for (let at = path.indexOf('/'); at >= 0; at = path.indexOf('/', at + 1)) {
    if ((at > 0 && isBlank(path.charCodeAt(at - 1))) || (at + 1 < path.length && isBlank(path.charCodeAt(at + 1)))) {
      return path.replace(SEPARATORS, '/');
    }
  }
  return path;
}

/** One folder's share of a count taken per folder text. */
export interface FolderCount {
  /** The first of the folder's texts met, the one it is shown by. */
  text: FolderPath;
  count: number;
}

/**
 * Counts taken per folder text, gathered by the folder the texts name (keyed by plain path):
 * whatever counts or lists folders counts each folder once, however many texts name it.
 */
export function countsByFolder(countByText: Iterable<readonly [FolderPath, number]>): Map<FolderPath, FolderCount> {
  const byFolder = new Map<FolderPath, FolderCount>();
  for (const [text, count] of countByText) {
    const plain = plainPath(text);
    const known = byFolder.get(plain);
    if (known === undefined) byFolder.set(plain, { text, count });
    else known.count += count;
  }
  return byFolder;
}

export function samePath(a: FolderPath, b: FolderPath): boolean {
  return a === b || plainPath(a) === plainPath(b);
}

/** The levels of a path, outermost first; the empty path is one empty level. */
export function pathLevels(path: FolderPath): string[] {
  return path.split(LEVEL_SEPARATOR);
}

export function parentPath(path: FolderPath): FolderPath {
  const plain = plainPath(path);
  const cut = plain.lastIndexOf('/');
  return cut < 0 ? '' : plain.slice(0, cut);
}

export function lastLevel(path: FolderPath): string {
  const plain = plainPath(path);
  return plain.slice(plain.lastIndexOf('/') + 1);
}

/** What the program writes for a folder it names itself: the levels joined by a bare "/". */
export function joinPath(parent: FolderPath, level: string): FolderPath {
  return plainPath(parent === '' ? level : `${parent}/${level}`);
}

// Asked for every folder and record of a move: answered without making the text "ancestor/".
export function isInside(path: FolderPath, ancestor: FolderPath): boolean {
  const inner = plainPath(path);
  const outer = plainPath(ancestor);
  return inner.length > outer.length && inner.charCodeAt(outer.length) === SLASH && inner.startsWith(outer);
}

export function inSubtree(path: FolderPath, root: FolderPath): boolean {
  return samePath(path, root) || isInside(path, root);
}

/**
 * The first level of a plain path: every text of that folder, of a folder inside it and of any
 * path the plain form begins, begins with it; most paths are told apart by it alone.
 */
export function firstLevel(plain: FolderPath): string {
  const cut = plain.indexOf('/');
  return cut < 0 ? plain : plain.slice(0, cut);
}

/** `samePath` against one path, for asking of many: most are told apart by their first letters. */
export function sameFolderAs(path: FolderPath): (other: FolderPath) => boolean {
  const plain = plainPath(path);
  const head = firstLevel(plain);
  return (other) => other === path || (other.startsWith(head) && plainPath(other) === plain);
}

/** `inSubtree` of one root, for asking of many paths. */
export function subtreeOf(root: FolderPath): (path: FolderPath) => boolean {
  const outer = plainPath(root);
  const head = firstLevel(outer);
  // A path that begins with the plain root has that beginning in its own plain form too, unless
  // the root ends in a blank that a "/" after it would take.
  const prefixTells = outer !== '' && !isBlank(outer.charCodeAt(outer.length - 1));
  return (path) => {
    if (path === root || path === outer) return true;
    if (!path.startsWith(head)) return false;
    if (prefixTells && path.length > outer.length && path.startsWith(outer)) {
      const next = path.charCodeAt(outer.length);
      if (next === SLASH) return true;
      if (!isBlank(next)) return false;
    }
    const inner = plainPath(path);
    if (inner.length === outer.length) return inner === outer;
    return inner.length > outer.length && inner.charCodeAt(outer.length) === SLASH && inner.startsWith(outer);
  };
}

/** The paths in the subtree of `source` once that folder is named `newPath`, joined by bare "/". */
export function moverTo(source: FolderPath, newPath: FolderPath): (path: FolderPath) => FolderPath {
  const cut = plainPath(source).length;
  return (path) => newPath + plainPath(path).slice(cut);
}

/**
 * The deepest folder a path may name. Real libraries stay under 50 levels; twice that leaves
 * them room while keeping every walk over a path's levels, and the tree's indentation, short.
 */
export const MAX_FOLDER_DEPTH = 100;

/** The path cut to its first `MAX_FOLDER_DEPTH` levels: the folder at that depth on its way. */
export function cutToFolderDepth(path: FolderPath): FolderPath {
  let at = -1;
  for (let level = 0; level < MAX_FOLDER_DEPTH; level++) {
    at = path.indexOf('/', at + 1);
    if (at < 0) return path;
  }
  // The blanks before that "/" belong to it, not to the last level kept.
  return path.slice(0, at).trimEnd();
}

/** Cuts the paths that come in at one place to the folder depth, counting those it cut. */
export class FolderDepthCuts {
  count = 0;

  within(path: FolderPath): FolderPath {
    const kept = cutToFolderDepth(path);
    if (kept !== path) this.count += 1;
    return kept;
  }

  /** The records with their folders within the depth; a record cut is a copy, the others stay. */
  records<T extends { folder: FolderPath }>(records: readonly T[]): T[] {
    return records.map((record) => {
      const folder = this.within(record.folder);
      return folder === record.folder ? record : { ...record, folder };
    });
  }
}
