import { Folder, Star } from 'lucide-react';
import type { Bookmark, FolderPath } from '../store';
import { lastLevel } from '../store';
import { folderOf, titleOf } from './folder-tree-model';

export type DraggedItem = { kind: 'folder'; path: FolderPath } | { kind: 'bookmark'; bookmark: Bookmark };

/** The small card that follows the pointer while an item is dragged. */
export function DragCard({ item }: { item: DraggedItem }) {
  const folder = item.kind === 'bookmark' ? folderOf(item.bookmark) : '';
  return (
    <div
      data-drag-card={item.kind}
      className="flex max-w-80 items-center gap-2 rounded-md border bg-card px-3 py-2 whitespace-nowrap text-card-foreground shadow-lg"
    >
      {item.kind === 'folder' ? (
        <>
          <Folder className="size-4 shrink-0 text-primary" />
          <span className="truncate text-sm font-medium">{lastLevel(item.path)}</span>
        </>
      ) : (
        <>
          <Star className="size-3 shrink-0 text-muted-foreground" />
          <span className="truncate text-sm font-medium">{titleOf(item.bookmark)}</span>
          {folder !== '' && <span className="truncate text-xs text-muted-foreground">{folder}</span>}
        </>
      )}
    </div>
  );
}
