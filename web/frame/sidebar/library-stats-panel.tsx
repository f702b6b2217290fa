import { useMemo } from 'react';
import { FolderOpenIcon } from 'lucide-react';
import type { Bookmark } from '../../store';
import { frameTexts } from '../frame-texts';
import { countLibraryStats } from './library-stats';

export function LibraryStats({ bookmarks }: { bookmarks: Bookmark[] }) {
  const counts = useMemo(() => countLibraryStats(bookmarks), [bookmarks]);
  const lines = [
    { count: counts.links, word: frameTexts.links },
    { count: counts.folders, word: frameTexts.folders },
    { count: counts.tags, word: frameTexts.tags },
  ];
  return (
    <div data-stats="" className="rounded-lg bg-muted p-3 group-data-[collapsible=icon]:hidden">
      <div className="mb-2 flex items-center gap-1.5 text-xs text-muted-foreground">
        <FolderOpenIcon className="size-3" />
        <span>{frameTexts.stats}</span>
      </div>
      <div className="flex flex-col gap-2">
        {lines.map(({ count, word }) => (
          <div key={word} className="flex items-baseline gap-1">
            <span className="text-sm font-semibold text-foreground">{count}</span>
            <span className="text-xs text-muted-foreground">{word}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
