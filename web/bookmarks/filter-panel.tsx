import { memo, useRef, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import { FolderOpen, Tag, X } from 'lucide-react';
import { Badge, joinClassNames, keepFocusOnAControl } from '../controls';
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

// A cleared chip goes away: the focus goes to the other chosen filter, else to the first chip.
const chipFocusClassNames = 'outline-none focus-visible:ring-1 focus-visible:ring-focus-ring';

function ActiveChip({ icon, label, onClear, panel }: { icon: ReactNode; label: string; onClear: () => void; panel: RefObject<HTMLDivElement | null> }) {
  const clear = () => {
    onClear();
    keepFocusOnAControl(() => [
      panel.current?.querySelector<HTMLElement>('[data-active-filter]'),
      panel.current?.querySelector<HTMLElement>('button[aria-pressed]'),
    ]);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      clear();
    }
  };
  return (
    <Badge
      variant="secondary"
      role="button"
      tabIndex={0}
      data-active-filter=""
      className={joinClassNames('cursor-pointer gap-1', chipFocusClassNames)}
      onClick={clear}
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
        chipFocusClassNames,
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
      <h2 className="mb-2 text-xs font-medium tracking-wider text-muted-foreground uppercase">{heading}</h2>
      <div className="flex flex-wrap gap-1.5">{children}</div>
    </section>
  );
}

function FilterPanelView(props: FilterPanelProps) {
  const { folderFacet, tagFacet, folderFilter, tagFilter, onFolderFilter, onTagFilter } = props;
  const anyActive = folderFilter !== null || tagFilter !== null;
  const panel = useRef<HTMLDivElement>(null);
  return (
    <div ref={panel} data-filter-panel="" className="space-y-4 border-b bg-card px-6 py-4">
      {anyActive && (
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-xs text-muted-foreground">{pageTexts.active}</span>
          {folderFilter !== null && (
            <ActiveChip icon={<FolderOpen className="size-3" />} label={folderLabel(folderFilter)} onClear={() => onFolderFilter(null)} panel={panel} />
          )}
          {tagFilter !== null && (
            <ActiveChip icon={<Tag className="size-3" />} label={tagFilter} onClear={() => onTagFilter(null)} panel={panel} />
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
