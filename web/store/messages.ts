export const BOOKMARKS_PARSE_ERROR = 'Error parsing bookmarks from localStorage:';
export const FOLDERS_PARSE_ERROR = 'Error parsing folders from localStorage:';
export const LOAD_ERROR = 'Error loading from localStorage:';
export const OVERFLOW_LOAD_ERROR = 'Error loading from IndexedDB:';
export const OVERFLOW_COPY_MISSING = 'the stored copy is missing';
export const UNSAVED_WARNING = 'Storage is full: changes to your library are not being saved';
export const OUTSIDE_PROVIDER = 'useBookmarks must be used within a BookmarkProvider';
