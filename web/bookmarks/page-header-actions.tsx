import { memo } from 'react';
import { Filter } from 'lucide-react';
import { AiActionsControl } from '../ai/ai-actions-control';
import { Button } from '../controls';
import type { ViewMode } from './bookmark-card';
import type { ExportFormat } from './export-formats';
import { ExportMenu } from './export-menu';
import { pageTexts } from './page-texts';
import { ViewSwitch } from './view-switch';

export interface PageHeaderActionsProps {
  filtersOpen: boolean;
  filterChosen: boolean;
  viewMode: ViewMode;
  exportOpen: boolean;
  onToggleFilters: () => void;
  onViewMode: (mode: ViewMode) => void;
  onToggleExport: () => void;
  onExport: (format: ExportFormat) => void;
  onNavigateToSettings: () => void;
}

function PageHeaderActionsView(props: PageHeaderActionsProps) {
  return (
    <div className="flex items-center gap-2">
      <Button
        variant="outline"
        size="sm"
        aria-label={pageTexts.filters}
        aria-expanded={props.filtersOpen}
        onClick={props.onToggleFilters}
      >
        <Filter />
        <span className="hidden sm:inline">{pageTexts.filters}</span>
        {props.filterChosen && <span data-filter-dot="" className="size-1.5 rounded-full bg-primary" />}
      </Button>
      <ViewSwitch viewMode={props.viewMode} onChange={props.onViewMode} />
      <ExportMenu open={props.exportOpen} onToggle={props.onToggleExport} onExport={props.onExport} />
      <AiActionsControl onNavigateToSettings={props.onNavigateToSettings} />
    </div>
  );
}

/** The header's buttons: a keystroke in the search field leaves them as they are. */
export const PageHeaderActions = memo(PageHeaderActionsView);
