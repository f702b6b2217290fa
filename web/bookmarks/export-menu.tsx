import { Download } from 'lucide-react';
import { Button } from '../controls';
import type { ExportFormat } from './export-formats';
import { EXPORT_FORMATS } from './export-formats';
import { pageTexts } from './page-texts';

export interface ExportMenuProps {
  open: boolean;
  onToggle: () => void;
  onExport: (format: ExportFormat) => void;
  label?: string;
  formats?: readonly ExportFormat[];
}

/** Closes only on a choice or on its own button, never on a press elsewhere. */
export function ExportMenu({ open, onToggle, onExport, label = pageTexts.export, formats = EXPORT_FORMATS }: ExportMenuProps) {
  return (
    <div className="relative">
      <Button variant="outline" size="sm" aria-label={label} aria-expanded={open} onClick={onToggle}>
        <Download />
        <span className="hidden sm:inline">{label}</span>
      </Button>
      {open && (
        <div
          data-export-menu=""
          className="absolute top-full right-0 z-50 mt-1 w-48 rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
        >
          {formats.map((format) => (
            <Button key={format.fileName} variant="ghost" size="sm" className="w-full justify-start" onClick={() => onExport(format)}>
              {format.label}
            </Button>
          ))}
        </div>
      )}
    </div>
  );
}
