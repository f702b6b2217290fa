import { memo } from 'react';
import { ChevronRight, Folder } from 'lucide-react';
import type { FolderPath } from '../store';
import { Button, joinClassNames } from '../controls';
import { rowIndent } from './row-indent';
import { DropLine, MoveInsideLabel, type DropIndicator } from './drop-visuals';
import { FOLDER_INDENT, folderTreeTexts } from './folder-tree-texts';
import type { FolderNode } from './folder-tree-model';
import { SubfolderPopover } from './subfolder-popover';

export interface FolderRowProps {
  node: FolderNode;
  level: number;
  isExpanded: boolean;
  onToggle: (path: FolderPath) => void;
  onExpand: (path: FolderPath) => void;
  bookmarkCount: number;
  isDropTarget?: boolean;
  isDragging?: boolean;
  dropIndicator?: DropIndicator | null;
}

function FolderRowView({
  node,
  level,
  isExpanded,
  onToggle,
  onExpand,
  bookmarkCount,
  isDropTarget = false,
  isDragging = false,
  dropIndicator = null,
}: FolderRowProps) {
  const empty = node.children.length === 0 && node.bookmarks.length === 0;
  return (
    <div
      data-folder-row={node.path}
      data-drop-into={isDropTarget || undefined}
      className={joinClassNames(
        'group relative h-9 w-full rounded-md',
        isDropTarget && 'bg-primary/15 ring-2 ring-primary',
        dropIndicator && 'bg-primary/5',
        isDragging && 'opacity-50',
      )}
    >
      <Button
        variant="ghost"
        data-folder-toggle=""
        aria-expanded={isExpanded}
        className="h-9 justify-start gap-2 px-2"
        style={rowIndent(level, FOLDER_INDENT)}
        onClick={() => onToggle(node.path)}
      >
        <ChevronRight className={joinClassNames('transition-transform duration-200', isExpanded && 'rotate-90', empty && 'invisible')} />
        <Folder />
        <span data-row-title="" className="truncate font-medium">
          {node.name}
        </span>
        <span className="text-xs text-muted-foreground">{folderTreeTexts.count(bookmarkCount)}</span>
      </Button>
      <SubfolderPopover node={node} onExpand={onExpand} hidden={isDropTarget || dropIndicator !== null} />
      {isDropTarget && <MoveInsideLabel />}
      {dropIndicator && <DropLine position={dropIndicator} />}
    </div>
  );
}

export const FolderRow = memo(FolderRowView);
