import { libraryTallies, type TalliedRecord } from '../../store/library-tallies';

export interface LibraryStatsCounts {
  links: number;
  folders: number;
  tags: number;
}

type CountedBookmark = TalliedRecord;

/** Folders are the distinct non-empty folder texts in use; tags compare as exact text. */
export function countLibraryStats(bookmarks: readonly CountedBookmark[]): LibraryStatsCounts {
  // Kept up to date by the records each edit changed, so a large library is not walked per edit.
  const tallies = libraryTallies(bookmarks);
  let folders = 0;
  for (const folder of tallies.folders.keys()) if (folder) folders++;
  return { links: bookmarks.length, folders, tags: tallies.tags.size };
}
