import { UNSORTED_LABEL } from '../store/records';

// Every text the Bookmarks page shows, in one place.
export const pageTexts = {
  count: (shown: number, total: number) => (shown === total ? `${total} bookmarks` : `${shown} of ${total} bookmarks`),
  filters: 'Filters',
  gridView: 'Grid view',
  listView: 'List view',
  export: 'Export',
  searchPlaceholder: 'Search bookmarks by title, URL, or tag...',
  organizing: 'Organizing with AI...',
  organizingProgress: (current: number, total: number, progress: number) => `${current} of ${total} (${progress}%)`,
  active: 'Active:',
  folders: 'Folders',
  tags: 'Tags',
  unsorted: UNSORTED_LABEL,
  emptyTitle: 'No bookmarks yet',
  emptyText: 'Import your browser bookmarks to get started. We support exports from Chrome, Firefox, Safari, and Edge.',
  emptyAction: 'Import Bookmarks',
  noMatch: 'No bookmarks match your search',
  notOpenable: 'This address was not opened: it is not a web, mail or phone address',
  openFailed: 'The desktop could not open this address',
  open: 'Open',
  remove: 'Remove',
  // A control's name starts with the word it shows, so a user who says that word reaches it.
  openCard: (title: string) => `Open ${title}`,
  deleteCard: (title: string) => `Delete ${title}`,
  removeCard: (title: string) => `Remove ${title}`,
} as const;

export const FOLDER_CHIP_LIMIT = 15;
export const TAG_CHIP_LIMIT = 20;
