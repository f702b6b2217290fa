import { memo, useMemo } from 'react';
import type { Bookmark } from '../store';
import { Badge, Button, buttonVariants, joinClassNames } from '../controls';
import { ExternalLinkIcon, FolderOpenIcon, TrashIcon } from './card-icons';
import { hostText } from './host-text';
import { openAddressOnClick } from './open-address';
import { pageTexts } from './page-texts';
import { sameShownBookmark } from './same-shown-bookmark';

export type ViewMode = 'grid' | 'list';

export interface BookmarkCardProps {
  bookmark: Bookmark;
  viewMode: ViewMode;
  onRemove: (id: string) => void;
}

const LIST_TAG_LIMIT = 3;
const GRID_TAG_LIMIT = 4;

// Opened through the host's link handler; no opener or referrer leaks to the site.
const EXTERNAL_LINK = { target: '_blank', rel: 'noopener noreferrer' } as const;

const cardFrame = 'group rounded-xl border bg-card text-card-foreground transition-colors hover:border-foreground/25';
// Keyboard users reach these controls too: a focus inside the card shows them as a hover does.
const revealOnHover = 'opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100';

function ListCard({ bookmark, host, onRemove }: { bookmark: Bookmark; host: string; onRemove: (id: string) => void }) {
  const { id, title, url, tags } = bookmark;
  return (
    <div data-bookmark-card="list" className={joinClassNames(cardFrame, 'flex items-center gap-4 px-4 py-3')}>
      <div className="min-w-0 flex-1">
        <div data-card-title="" className="truncate text-sm font-medium">{title}</div>
        <div className="truncate text-xs text-muted-foreground">{host}</div>
      </div>
      {tags.length > 0 && (
        <div className="hidden shrink-0 items-center gap-1 md:flex">
          {tags.slice(0, LIST_TAG_LIMIT).map((tag, i) => (
            <Badge key={i} variant="secondary" className="text-[10px] leading-3">
              {tag}
            </Badge>
          ))}
        </div>
      )}
      <div className={joinClassNames('flex shrink-0 items-center gap-1', revealOnHover)}>
        <a
          href={url}
          {...EXTERNAL_LINK}
          onClick={(event) => openAddressOnClick(event, url)}
          aria-label={pageTexts.openCard(title)}
          className={buttonVariants({ variant: 'ghost', size: 'icon-sm' })}
        >
          <ExternalLinkIcon />
        </a>
        <Button variant="ghost" size="icon-sm" aria-label={pageTexts.deleteCard(title)} onClick={() => onRemove(id)}>
          <TrashIcon />
        </Button>
      </div>
    </div>
  );
}

function GridCard({ bookmark, host, onRemove }: { bookmark: Bookmark; host: string; onRemove: (id: string) => void }) {
  const { id, title, url, folder, tags } = bookmark;
  const hidden = tags.length - GRID_TAG_LIMIT;
  return (
    <div data-bookmark-card="grid" className={joinClassNames(cardFrame, 'flex h-full flex-col overflow-hidden')}>
      <div className="min-h-0 flex-1 overflow-hidden p-4">
        <div data-card-title="" className="line-clamp-2 text-sm font-medium">{title}</div>
        <div className="mt-0.5 truncate text-xs text-muted-foreground">{host}</div>
        <div className="mt-1 flex items-center gap-1 text-xs text-muted-foreground">
          <FolderOpenIcon className="size-3" />
          <span className="truncate">{folder}</span>
        </div>
        {tags.length > 0 && (
          <div className="mt-2 flex flex-wrap gap-1">
            {tags.slice(0, GRID_TAG_LIMIT).map((tag, i) => (
              <Badge key={i} variant="secondary" className="text-[10px] leading-3 font-normal">
                {tag}
              </Badge>
            ))}
            {hidden > 0 && (
              <Badge variant="secondary" className="text-[10px] leading-3 font-normal">
                +{hidden}
              </Badge>
            )}
          </div>
        )}
      </div>
      <div className="flex items-center justify-between border-t px-4 py-0.5">
        <a
          href={url}
          {...EXTERNAL_LINK}
          onClick={(event) => openAddressOnClick(event, url)}
          aria-label={pageTexts.openCard(title)}
          className="inline-flex items-center gap-1 text-xs text-primary hover:underline"
        >
          <ExternalLinkIcon className="size-3" />
          {pageTexts.open}
        </a>
        <Button
          variant="ghost"
          size="xs"
          aria-label={pageTexts.removeCard(title)}
          className={revealOnHover}
          onClick={() => onRemove(id)}
        >
          <TrashIcon />
          {pageTexts.remove}
        </Button>
      </div>
    </div>
  );
}

function BookmarkCardView({ bookmark, viewMode, onRemove }: BookmarkCardProps) {
  const host = useMemo(() => hostText(bookmark.url), [bookmark.url]);
  return viewMode === 'list' ? (
    <ListCard bookmark={bookmark} host={host} onRemove={onRemove} />
  ) : (
    <GridCard bookmark={bookmark} host={host} onRemove={onRemove} />
  );
}

function sameCard(prev: BookmarkCardProps, next: BookmarkCardProps): boolean {
  return prev.viewMode === next.viewMode && sameShownBookmark(prev.bookmark, next.bookmark);
}

/** Redrawn only when what it shows changes; a new `onRemove` alone is ignored. */
export const BookmarkCard = memo(BookmarkCardView, sameCard);

/** One row of the list layout. */
export const MemoizedBookmarkCard = memo(function ListRow({ bookmark, onRemove }: Omit<BookmarkCardProps, 'viewMode'>) {
  return <BookmarkCard bookmark={bookmark} viewMode="list" onRemove={onRemove} />;
}, sameBookmarkProps);

/** One cell of the grid layout, as tall as its row. */
export const GridItem = memo(function GridCell({ bookmark, onRemove }: Omit<BookmarkCardProps, 'viewMode'>) {
  return (
    <div className="h-full min-w-0">
      <BookmarkCard bookmark={bookmark} viewMode="grid" onRemove={onRemove} />
    </div>
  );
}, sameBookmarkProps);

function sameBookmarkProps(prev: { bookmark: Bookmark }, next: { bookmark: Bookmark }): boolean {
  return sameShownBookmark(prev.bookmark, next.bookmark);
}
