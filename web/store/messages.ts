import { MAX_FOLDER_DEPTH } from './records/folder-path';

export const BOOKMARKS_PARSE_ERROR = 'Error parsing bookmarks from localStorage:';
export const FOLDERS_PARSE_ERROR = 'Error parsing folders from localStorage:';
export const LOAD_ERROR = 'Error loading from localStorage:';
export const OVERFLOW_LOAD_ERROR = 'Error loading from IndexedDB:';
export const OVERFLOW_COPY_MISSING = 'the stored copy is missing';
export const KEEP_ERROR = 'Error keeping the unreadable list:';
export const UNSAVED_WARNING = 'Storage is full: changes to your library are not being saved';
export const DATA_FOLDER_UNWRITABLE = 'The data folder cannot be written to: changes to your library are not being saved';
export const CHANGES_NOT_ON_DISK = 'Your latest changes could not be saved to disk';
export const OUTSIDE_PROVIDER = 'useBookmarks must be used within a BookmarkProvider';

// What the user is told, once, when the stored library does not load as it was left.
export const READ_FAILED = 'Your stored library could not be read. Changes you make now will not be saved.';
export const LIBRARY_UNREADABLE = 'Your stored library could not be read, so it starts empty. A copy of the unreadable data was kept.';
export const FOLDERS_UNREADABLE =
  'Your stored folder list could not be read and was rebuilt from your bookmarks. A copy of the unreadable data was kept.';
export const BOOKMARKS_LEFT_OUT = (count: number) =>
  `${count} of your stored bookmarks could not be read and were left out. A copy of the stored data was kept.`;
export const FOLDERS_LEFT_OUT = (count: number) =>
  `${count} of the entries in your stored folder list were not folders and were left out; the rest of the list was kept. A copy of the stored data was kept.`;
export const PATHS_CUT = (count: number) =>
  `${count} folder ${count === 1 ? 'path was' : 'paths were'} deeper than ${MAX_FOLDER_DEPTH} levels and cut to ${MAX_FOLDER_DEPTH}`;
export const FOLDERS_CUT = (count: number) =>
  `${count} of your stored folder paths were deeper than ${MAX_FOLDER_DEPTH} levels and were cut to ${MAX_FOLDER_DEPTH}. A copy of the stored data was kept.`;
export const LIBRARY_MISSING = 'Your stored library could not be found, so it starts empty.';
export const FOLDERS_MISSING = 'Your stored folder list could not be found and was rebuilt from your bookmarks.';

// A run whose stored library cannot be read may start over; the stored copy is left as it is.
export const START_NEW_LIBRARY = 'Start a new library';
export const NEW_LIBRARY_STARTED = 'A new library was started. The damaged copy was kept, and changes are saved again.';
