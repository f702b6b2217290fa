import type { ExportFormat } from '../bookmarks/export-formats';
import { EXPORT_CONTENT_TYPES, exportCsv, exportJsonTree, exportNetscapeHtml } from '../import-export/export-writers';

// Every text the Folder Tree page shows, in one place.
export const folderTreeTexts = {
  total: (count: number) => `${count} total bookmarks`,
  searchPlaceholder: 'Search bookmarks across all folders...',
  exportAll: 'Export All',
  newFolder: 'New Folder',
  newFolderTitle: 'New folder',
  newFolderPlaceholder: 'e.g. Work/Projects',
  create: 'Create',
  subfolderLabel: (name: string) => `New subfolder in ${name}`,
  subfolderPlaceholder: 'Folder name',
  folderCreated: (path: string) => `Folder "${path}" created`,
  splitView: 'Split View',
  moveInside: 'Move inside',
  count: (count: number) => `(${count})`,
  moreTags: (count: number) => `+${count}`,
  moveHandle: (name: string) => `Move ${name}`,
} as const;

// What a screen reader is told while a row is moved with the keyboard or the pointer.
export const dragTexts = {
  instructions: 'To pick up an item, press Space. While moving, use the arrow keys to move it, Space again to drop it in its new place, or Escape to cancel.',
  folder: (name: string) => `folder ${name}`,
  bookmark: (title: string) => `bookmark ${title}`,
  pickedUp: (item: string) => `Picked up ${item}.`,
  over: (item: string, target: string) => `${item} is over ${target}.`,
  notOver: (item: string) => `${item} is no longer over a place to drop.`,
  dropped: (item: string, target: string) => `${item} was dropped on ${target}.`,
  droppedNowhere: (item: string) => `${item} was dropped where it was.`,
  cancelled: (item: string) => `Moving ${item} was cancelled.`,
} as const;

export const ALL_EXPORT_FORMATS: readonly ExportFormat[] = [
  {
    label: 'Export as JSON',
    write: exportJsonTree,
    fileName: 'all-bookmarks.json',
    contentType: EXPORT_CONTENT_TYPES.json,
    notification: 'All bookmarks exported as JSON',
  },
  {
    label: 'Export as CSV',
    write: exportCsv,
    fileName: 'all-bookmarks.csv',
    contentType: EXPORT_CONTENT_TYPES.csv,
    notification: 'All bookmarks exported as CSV',
  },
  {
    label: 'Export as HTML',
    write: exportNetscapeHtml,
    fileName: 'all-bookmarks.html',
    contentType: EXPORT_CONTENT_TYPES.html,
    notification: 'All bookmarks exported as HTML',
  },
];

export const ROW_HEIGHT = 36;
export const PANE_OVERSCAN = 15;
export const FOLDER_INDENT = 30;
export const BOOKMARK_INDENT = 40;
export const SHOWN_TAG_LIMIT = 2;
