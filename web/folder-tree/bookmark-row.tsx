import { memo } from 'react';
import { Star } from 'lucide-react';
import type { Bookmark } from '../store';
import { Badge, joinClassNames } from '../controls';
import { openAddressOnClick } from '../bookmarks/open-address';
import { DropLine, type DropIndicator } from './drop-visuals';
import { rowIndent } from './row-indent';
import { BOOKMARK_INDENT, SHOWN_TAG_LIMIT, folderTreeTexts } from './folder-tree-texts';
import { tagsOf, titleOf, urlOf } from './folder-tree-model';

export interface BookmarkRowProps {
  bookmark: Bookmark;
  level?: number;
  isDragging?: boolean;
  dropIndicator?: DropIndicator | null;
}

// Opened through the host's link handler; no opener or referrer leaks to the site.
const EXTERNAL_LINK = { target: '_blank', rel: 'noopener noreferrer' } as const;

function BookmarkRowView({ bookmark, level = 0, isDragging = false, dropIndicator = null }: BookmarkRowProps) {
  const tags = tagsOf(bookmark);
  return (
    <div
      data-bookmark-row={bookmark.id}
      className={joinClassNames(
        'relative flex h-9 cursor-grab items-center gap-2 px-3 select-none',
        level === 0 ? 'rounded-md' : 'rounded-none border-l border-solid border-muted',
        isDragging ? 'opacity-50' : 'hover:bg-muted/50',
      )}
      style={rowIndent(level, BOOKMARK_INDENT)}
    >
      {/* The row drags; the browser's own link dragging would take the gesture over. */}
      <a
        href={urlOf(bookmark)}
        {...EXTERNAL_LINK}
        onClick={(event) => openAddressOnClick(event, urlOf(bookmark))}
        draggable={false}
        className="flex min-w-0 flex-1 items-center gap-2 text-sm"
      >
        <Star className="size-3 shrink-0 text-muted-foreground" />
        <span data-row-title="" className="truncate">
          {titleOf(bookmark)}
        </span>
      </a>
      {tags.length > 0 && (
        <div className="flex shrink-0 items-center gap-1">
          {tags.slice(0, SHOWN_TAG_LIMIT).map((tag, i) => (
            <Badge key={i} variant="secondary" className="text-[10px] leading-3">
              {String(tag)}
            </Badge>
          ))}
          {tags.length > SHOWN_TAG_LIMIT && (
            <Badge variant="secondary" className="text-[10px] leading-3">
              {folderTreeTexts.moreTags(tags.length - SHOWN_TAG_LIMIT)}
            </Badge>
          )}
        </div>
      )}
      {dropIndicator && <DropLine position={dropIndicator} />}
    </div>
  );
}

export const BookmarkRow = memo(BookmarkRowView);
