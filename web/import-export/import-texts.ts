import { UNSORTED_LABEL } from '../store/records';
import { PATHS_CUT } from '../store/messages';

// Every text the Import page shows or notifies.
const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export const importTexts = {
  heading: 'Import Bookmarks',
  intro: 'Import your bookmarks from a browser export file or paste links directly.',
  replaceLabel: 'Replace existing bookmarks',
  replaceOn: 'This will delete all current bookmarks and replace them with the imported ones.',
  replaceOff: (n: number) =>
    `Keep existing ${n} ${plural(n, 'bookmark', 'bookmarks')} and add new ones (duplicates will be skipped).`,
  tabFile: 'Upload File',
  tabLinks: 'Paste Links',
  emptyHint: 'You have no bookmarks yet. Upload a bookmark file or paste links to get started.',
  howToTitle: 'How to export bookmarks',
  howToSteps: [
    "Open your browser's bookmark manager (Ctrl+Shift+O or Cmd+Shift+O)",
    'Click the menu (three dots) and select "Export bookmarks"',
    'Save the .html file and upload it below',
  ],
  fileInputLabel: 'Upload bookmark file',
  parsing: 'Parsing bookmarks...',
  readSoFar: (read: number, total?: number) =>
    total === undefined ? `${read} ${plural(read, 'bookmark', 'bookmarks')} read` : `${read} of ${total} bookmarks read`,
  dropHere: 'Drop your file here',
  dropOrBrowse: 'Drop bookmark file here or click to browse',
  supports: 'Supports .html bookmark exports from any browser, or a .json file exported from Quillon',
  complete: 'Import Complete',
  fileReplaced: (count: number) => `${count} bookmarks imported (replaced existing)`,
  fileMerged: (added: number) => `${added} new bookmarks added`,
  linksReplaced: (count: number) => `${count} links imported (replaced existing)`,
  linksMerged: (added: number) => `${added} new links added`,
  duplicatesSkipped: (n: number) => `, ${n} duplicates skipped`,
  foldersFound: (n: number) => `Folders Found (${n})`,
  unsorted: UNSORTED_LABEL,
  moreFolders: (k: number) => `+${k} more`,
  viewBookmarks: 'View Your Bookmarks',
  linksTitle: 'Paste Links',
  linksIntro: 'Paste one or more links below to import them as bookmarks',
  linksPlaceholder: 'https://example.com\nhttps://developer.mozilla.org\nhttps://news.ycombinator.com',
  linksBlank: 'Paste URLs separated by spaces, commas, or new lines',
  urlsDetected: (n: number) => `${n} ${plural(n, 'URL', 'URLs')} detected`,
  importLinks: 'Import Links',
  fetchingTitles: 'Fetching titles...',
} as const;

export const importNotices = {
  wrongFileType: 'Please upload an HTML or JSON bookmark file',
  noBookmarks: 'No bookmarks found in this file. Please ensure it is a valid bookmark export.',
  fileReplaced: (n: number) => `Replaced with ${n} bookmarks`,
  fileMerged: (n: number) => `Successfully imported ${n} bookmarks`,
  parseFailed: 'Failed to parse bookmark file',
  noUrls: 'No valid URLs found. Please paste some links starting with http:// or https://',
  linksReplaced: (n: number) => `Replaced with ${n} links`,
  linksMerged: (n: number) => `Successfully imported ${n} links`,
  linksFailed: 'Failed to import links. Please try again.',
  foldersCut: PATHS_CUT,
} as const;

// Told by the program when a download was saved or could not be.
export const downloadNotices = {
  failedEvent: 'quillon-download-failed',
  savedEvent: 'quillon-download-saved',
  saved: (notification: string, file: string, folder: string) =>
    folder === '' ? `${notification}: saved as ${file}` : `${notification}: saved as ${file} in ${folder}`,
  failed: (name: string, reason: string) => (reason === '' ? `Could not save ${name}` : `Could not save ${name}: ${reason}`),
} as const;
