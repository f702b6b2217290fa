import { countsByFolder, libraryTallies, type TalliedRecord } from '../../store/records';

export interface LibraryStatsCounts {
  links: number;
  folders: number;
  tags: number;
}

type CountedBookmark = TalliedRecord;

/** Folders are the folders in use other than the unsorted one, each once whatever its texts; tags compare as exact text. */
export function countLibraryStats(bookmarks: readonly CountedBookmark[]): LibraryStatsCounts {
  // Kept up to date by the records each edit changed, so a large library is not walked per edit.
  const tallies = libraryTallies(bookmarks);
  const folders = countsByFolder(tallies.folders);
  return { links: bookmarks.length, folders: folders.size - (folders.has('') ? 1 : 0), tags: tallies.tags.size };
}
