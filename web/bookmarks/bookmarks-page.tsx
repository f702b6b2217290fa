import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Search } from 'lucide-react';
import { afterNextPaint, useBookmarks } from '../store';
import { inSlices } from '../store/scheduling';
import { Badge, Input } from '../controls';
import type { RoutePath } from '../frame/route-path';
import { saveExport } from '../import-export/download-file';
import { BookmarkGrid } from './bookmark-grid';
import type { ViewMode } from './bookmark-card';
import { findShown, isFiltering, searchIndexFor, searchPreparation, type ShownList } from './bookmark-filter';
import { EmptyLibrary } from './empty-library';
import type { ExportFormat } from './export-formats';
import { folderFacet, tagFacet } from './facets';
import { FilterPanel } from './filter-panel';
import { OrganizingProgress } from './organizing-progress';
import { PageHeaderActions } from './page-header-actions';
import { pageTexts } from './page-texts';

export interface BookmarksPageProps {
  onNavigate(route: RoutePath): void;
}

export function BookmarksPage({ onNavigate }: BookmarksPageProps) {
  const { bookmarks, removeBookmark, isOrganizing, organizingProgress, organizingCurrent, organizingTotal } = useBookmarks();
  const [search, setSearch] = useState('');
  const [folderFilter, setFolderFilter] = useState<string | null>(null);
  const [tagFilter, setTagFilter] = useState<string | null>(null);
  const [viewMode, setViewMode] = useState<ViewMode>('grid');
  const [filtersOpen, setFiltersOpen] = useState(false);
  const [exportOpen, setExportOpen] = useState(false);

  // The last result: a search that finds the same bookmarks shows the very same list.
  const lastShown = useRef<ShownList | undefined>(undefined);
  const shown = useMemo(() => {
    const filters = { search, folder: folderFilter, tag: tagFilter };
    if (!isFiltering(filters)) return bookmarks;
    lastShown.current = findShown(searchIndexFor(bookmarks), filters, lastShown.current);
    return lastShown.current.bookmarks;
  }, [bookmarks, search, folderFilter, tagFilter]);
  // Counted only while the panel shows them; a closed panel costs a change of the library nothing.
  const folders = useMemo(() => (filtersOpen ? folderFacet(bookmarks) : []), [bookmarks, filtersOpen]);
  const tags = useMemo(() => (filtersOpen ? tagFacet(bookmarks) : []), [bookmarks, filtersOpen]);

  // The search index is built in slices after a change has painted: effects of a click or a
  // keystroke run before the paint, and a task queued from them may run before it too. It waits
  // for the store's writes queued for the same paint: a crash loses what is not written.
  useEffect(() => {
    let wanted = true;
    const cancel = afterNextPaint(() =>
      setTimeout(() => {
        if (wanted) void inSlices(searchPreparation(searchIndexFor(bookmarks)), () => wanted);
      }, 0),
    );
    return () => {
      wanted = false;
      cancel();
    };
  }, [bookmarks]);

  // Read through refs, so that the header's callbacks keep their identity from keystroke to keystroke.
  const latest = useRef({ shown, onNavigate });
  useLayoutEffect(() => {
    latest.current = { shown, onNavigate };
  });
  const exportShown = useCallback((format: ExportFormat) => {
    void saveExport(format.write(latest.current.shown), format.fileName, format.contentType, format.notification);
    setExportOpen(false);
  }, []);
  const toggleFilters = useCallback(() => setFiltersOpen((open) => !open), []);
  const toggleExport = useCallback(() => setExportOpen((open) => !open), []);
  const toSettings = useCallback(() => latest.current.onNavigate('/settings'), []);

  if (bookmarks.length === 0) return <EmptyLibrary onImport={() => onNavigate('/import')} />;

  const filterChosen = folderFilter !== null || tagFilter !== null;
  return (
    <div className="flex h-full flex-col">
      <div className="sticky top-0 z-10 space-y-3 border-b bg-background px-6 py-4">
        <div className="flex items-center justify-between gap-2">
          <Badge variant="secondary" data-bookmark-count="">
            {pageTexts.count(shown.length, bookmarks.length)}
          </Badge>
          <PageHeaderActions
            filtersOpen={filtersOpen}
            filterChosen={filterChosen}
            viewMode={viewMode}
            exportOpen={exportOpen}
            onToggleFilters={toggleFilters}
            onViewMode={setViewMode}
            onToggleExport={toggleExport}
            onExport={exportShown}
            onNavigateToSettings={toSettings}
          />
        </div>
        <div className="relative">
          <Search className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder={pageTexts.searchPlaceholder}
            className="pl-9"
          />
        </div>
        {isOrganizing && (
          <OrganizingProgress current={organizingCurrent} total={organizingTotal} progress={organizingProgress} />
        )}
      </div>
      {filtersOpen && (
        <FilterPanel
          folderFacet={folders}
          tagFacet={tags}
          folderFilter={folderFilter}
          tagFilter={tagFilter}
          onFolderFilter={setFolderFilter}
          onTagFilter={setTagFilter}
        />
      )}
      <div className="min-h-0 flex-1">
        <BookmarkGrid bookmarks={shown} viewMode={viewMode} onRemove={removeBookmark} />
      </div>
    </div>
  );
}
