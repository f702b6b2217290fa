export interface LibraryStatsCounts {
  links: number;
  folders: number;
  tags: number;
}

interface CountedBookmark {
  folder: string;
  tags: unknown;
}

/** Folders are the distinct non-empty folder texts in use; tags compare as exact text. */
export function countLibraryStats(bookmarks: readonly CountedBookmark[]): LibraryStatsCounts {
  const folders = new Set<string>();
  const tags = new Set<string>();
  for (const bookmark of bookmarks) {
    if (bookmark.folder) folders.add(bookmark.folder);
    if (Array.isArray(bookmark.tags)) for (const tag of bookmark.tags) tags.add(tag);
  }
  return { links: bookmarks.length, folders: folders.size, tags: tags.size };
}
