import type { ReactNode } from 'react';
import { Search } from 'lucide-react';
import { Badge, Input } from '../controls';
import { OrganizingProgress } from '../bookmarks/organizing-progress';
import { folderTreeTexts } from './folder-tree-texts';

export interface FolderTreeHeaderProps {
  totalBookmarks: number;
  search: string;
  onSearchChange: (search: string) => void;
  isOrganizing: boolean;
  organizingProgress: number;
  organizingCurrent: number;
  organizingTotal: number;
  /** The actions at the header's right. */
  children?: ReactNode;
}

export function FolderTreeHeader({
  totalBookmarks,
  search,
  onSearchChange,
  isOrganizing,
  organizingProgress,
  organizingCurrent,
  organizingTotal,
  children,
}: FolderTreeHeaderProps) {
  return (
    <div className="sticky top-0 z-10 space-y-3 border-b bg-background px-6 py-4">
      <div className="flex items-center justify-between gap-2">
        <Badge variant="secondary" data-tree-total="">
          {folderTreeTexts.total(totalBookmarks)}
        </Badge>
        <div className="flex items-center gap-2">{children}</div>
      </div>
      <div className="relative">
        <Search className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          value={search}
          onChange={(event) => onSearchChange(event.target.value)}
          placeholder={folderTreeTexts.searchPlaceholder}
          className="pl-9"
        />
      </div>
      {isOrganizing && <OrganizingProgress current={organizingCurrent} total={organizingTotal} progress={organizingProgress} />}
    </div>
  );
}
