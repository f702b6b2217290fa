import { memo, type KeyboardEvent, type ReactNode } from 'react';
import { FolderOpen, Tag, X } from 'lucide-react';
import { Badge, joinClassNames } from '../controls';
import type { FacetEntry } from './facets';
import { FOLDER_CHIP_LIMIT, TAG_CHIP_LIMIT, pageTexts } from './page-texts';

export interface FilterPanelProps {
  folderFacet: readonly FacetEntry[];
  tagFacet: readonly FacetEntry[];
  folderFilter: string | null;
  tagFilter: string | null;
  onFolderFilter: (folder: string | null) => void;
  onTagFilter: (tag: string | null) => void;
}

const folderLabel = (folder: string) => (folder === '' ? pageTexts.unsorted : folder);

function ActiveChip({ icon, label, onClear }: { icon: ReactNode; label: string; onClear: () => void }) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onClear();
    }
  };
  return (
    <Badge
      variant="secondary"
      role="button"
      tabIndex={0}
      data-active-filter=""
      className="cursor-pointer gap-1"
      onClick={onClear}
      onKeyDown={onKeyDown}
    >
      {icon}
      {label}
      <X className="size-3" />
    </Badge>
  );
}

function FacetChip({ icon, label, count, chosen, onClick }: { icon: ReactNode; label: string; count: number; chosen: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onClick}
      className={joinClassNames(
        'inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs transition-colors [&_svg]:size-3 [&_svg]:shrink-0',
        chosen ? 'bg-primary/15 text-primary' : 'bg-muted text-muted-foreground hover:text-foreground',
      )}
    >
      {icon}
      <span>{label}</span>
      <span className="text-[10px] opacity-60">{count}</span>
    </button>
  );
}

function FacetGroup({ heading, children }: { heading: string; children: ReactNode }) {
  return (
    <section>
      <h3 className="mb-2 text-xs font-medium tracking-wider text-muted-foreground uppercase">{heading}</h3>
      <div className="flex flex-wrap gap-1.5">{children}</div>
    </section>
  );
}

function FilterPanelView(props: FilterPanelProps) {
  const { folderFacet, tagFacet, folderFilter, tagFilter, onFolderFilter, onTagFilter } = props;
  const anyActive = folderFilter !== null || tagFilter !== null;
  return (
    <div data-filter-panel="" className="space-y-4 border-b bg-card px-6 py-4">
      {anyActive && (
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-xs text-muted-foreground">{pageTexts.active}</span>
          {folderFilter !== null && (
            <ActiveChip icon={<FolderOpen className="size-3" />} label={folderLabel(folderFilter)} onClear={() => onFolderFilter(null)} />
          )}
          {tagFilter !== null && (
            <ActiveChip icon={<Tag className="size-3" />} label={tagFilter} onClear={() => onTagFilter(null)} />
          )}
        </div>
      )}
      <FacetGroup heading={pageTexts.folders}>
        {folderFacet.slice(0, FOLDER_CHIP_LIMIT).map(({ value, count }) => (
          <FacetChip
            key={value}
            icon={<FolderOpen />}
            label={folderLabel(value)}
            count={count}
            chosen={folderFilter === value}
            onClick={() => onFolderFilter(folderFilter === value ? null : value)}
          />
        ))}
      </FacetGroup>
      {tagFacet.length > 0 && (
        <FacetGroup heading={pageTexts.tags}>
          {tagFacet.slice(0, TAG_CHIP_LIMIT).map(({ value, count }) => (
            <FacetChip
              key={value}
              icon={<Tag />}
              label={value}
              count={count}
              chosen={tagFilter === value}
              onClick={() => onTagFilter(tagFilter === value ? null : value)}
            />
          ))}
        </FacetGroup>
      )}
    </div>
  );
}

/** Drawn again only when its facets or filters change, not on every keystroke in the search. */
export const FilterPanel = memo(FilterPanelView);
