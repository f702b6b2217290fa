import type { Bookmark } from '../store';
import { EXPORT_CONTENT_TYPES, exportCsv, exportJsonTree, exportNetscapeHtml } from '../import-export/export-writers';

export interface ExportFormat {
  label: string;
  write: (bookmarks: readonly Bookmark[]) => string;
  fileName: string;
  contentType: string;
  notification: string;
}

export const EXPORT_FORMATS: readonly ExportFormat[] = [
  {
    label: 'Export as JSON',
    write: exportJsonTree,
    fileName: 'bookmarks.json',
    contentType: EXPORT_CONTENT_TYPES.json,
    notification: 'Bookmarks exported as JSON',
  },
  {
    label: 'Export as CSV',
    write: exportCsv,
    fileName: 'bookmarks.csv',
    contentType: EXPORT_CONTENT_TYPES.csv,
    notification: 'Bookmarks exported as CSV',
  },
  {
    label: 'Export as HTML',
    write: exportNetscapeHtml,
    fileName: 'bookmarks.html',
    contentType: EXPORT_CONTENT_TYPES.html,
    notification: 'Bookmarks exported as HTML',
  },
];
