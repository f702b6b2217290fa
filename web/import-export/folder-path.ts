/** How importers join folder levels. */
export const IMPORT_LEVEL_SEPARATOR = ' / ';

export function joinFolderPath(path: string, name: string): string {
  return path === '' ? name : path + IMPORT_LEVEL_SEPARATOR + name;
}
