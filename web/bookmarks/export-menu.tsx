import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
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

const MENU_KEYS: Record<string, (at: number, count: number) => number> = {
  ArrowDown: (at, count) => (at + 1) % count,
  ArrowUp: (at, count) => (at - 1 + count) % count,
  Home: () => 0,
  End: (_at, count) => count - 1,
};

/**
 * A press elsewhere leaves it open; a choice, its own button or Escape closes it. The keyboard
 * focus enters it on opening, its arrows move between the items, and it goes back to the button.
 */
export function ExportMenu({ open, onToggle, onExport, label = pageTexts.export, formats = EXPORT_FORMATS }: ExportMenuProps) {
  const menuId = useId();
  const trigger = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const items = () => [...(menu.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];

  useEffect(() => {
    if (open) items()[0]?.focus();
  }, [open]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (!open) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      onToggle();
      trigger.current?.focus();
      return;
    }
    const step = MENU_KEYS[event.key];
    const all = items();
    if (!step || all.length === 0) return;
    event.preventDefault();
    all[step(all.indexOf(document.activeElement as HTMLElement), all.length)]?.focus();
  };

  return (
    <div className="relative" onKeyDown={onKeyDown}>
      <Button
        ref={trigger}
        variant="outline"
        size="sm"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        onClick={onToggle}
      >
        <Download />
        <span className="hidden sm:inline">{label}</span>
      </Button>
      {open && (
        <div
          ref={menu}
          id={menuId}
          role="menu"
          aria-label={label}
          data-export-menu=""
          className="absolute top-full right-0 z-50 mt-1 w-48 rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
        >
          {formats.map((format) => (
            <Button
              key={format.fileName}
              role="menuitem"
              tabIndex={-1}
              variant="ghost"
              size="sm"
              className="w-full justify-start focus-visible:bg-accent"
              onClick={() => {
                onExport(format);
                trigger.current?.focus();
              }}
            >
              {format.label}
            </Button>
          ))}
        </div>
      )}
    </div>
  );
}
