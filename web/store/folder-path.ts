import type { FolderPath } from './types';

/** How the empty path, unsorted bookmarks, is named wherever it is shown or exported. */
export const UNSORTED_LABEL = 'Unsorted';

// "/" alone separates levels: blanks around it belong to the level names.
export function parentPath(path: FolderPath): FolderPath {
  const cut = path.lastIndexOf('/');
  return cut < 0 ? '' : path.slice(0, cut);
}

export function lastLevel(path: FolderPath): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

export function joinPath(parent: FolderPath, level: string): FolderPath {
  return parent === '' ? level : `${parent}/${level}`;
}

const SLASH = 0x2f;

// Asked for every folder and record of a move: answered without making the text "ancestor/".
export function isInside(path: FolderPath, ancestor: FolderPath): boolean {
  return path.length > ancestor.length && path.charCodeAt(ancestor.length) === SLASH && path.startsWith(ancestor);
}

export function inSubtree(path: FolderPath, root: FolderPath): boolean {
  return path === root || isInside(path, root);
}
