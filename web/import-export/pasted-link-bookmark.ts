import type { Bookmark } from '../store';
import type { TitleResult } from './fetch-page-titles';
import { faviconUrlFromHostname } from './favicon-url';
import { generateId } from './generate-id';

/** A pasted link as a new unsorted bookmark, dated now. */
export function pastedLinkBookmark({ url, title }: TitleResult): Bookmark {
  return {
    id: generateId(),
    title: title || url,
    url,
    folder: '',
    tags: [],
    addedAt: new Date().toISOString(),
    favicon: faviconUrlFromHostname(url),
  };
}
