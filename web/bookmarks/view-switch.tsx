import { LayoutGrid, List } from 'lucide-react';
import { joinClassNames } from '../controls';
import type { ViewMode } from './bookmark-card';
import { pageTexts } from './page-texts';

const MODES = [
  { mode: 'grid', label: pageTexts.gridView, Icon: LayoutGrid },
  { mode: 'list', label: pageTexts.listView, Icon: List },
] as const;

export function ViewSwitch({ viewMode, onChange }: { viewMode: ViewMode; onChange: (mode: ViewMode) => void }) {
  return (
    <div className="flex items-center overflow-hidden rounded-md border">
      {MODES.map(({ mode, label, Icon }) => (
        <button
          key={mode}
          type="button"
          aria-label={label}
          aria-pressed={viewMode === mode}
          onClick={() => onChange(mode)}
          className={joinClassNames(
            'flex size-8 items-center justify-center transition-colors',
            viewMode === mode ? 'bg-muted text-foreground' : 'text-muted-foreground hover:text-foreground',
          )}
        >
          <Icon className="size-4" />
        </button>
      ))}
    </div>
  );
}
