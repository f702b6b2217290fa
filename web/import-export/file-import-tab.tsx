import { UploadIcon } from 'lucide-react';
import { useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { Card, joinClassNames } from '../controls';
import { ACCEPTED_FILE_TYPES } from './import-summary';
import { importTexts } from './import-texts';
import type { ReadProgress } from './read-bookmark-file';

function HowToExport() {
  return (
    <Card className="gap-3 p-6">
      <h3 className="font-semibold">{importTexts.howToTitle}</h3>
      <ol className="space-y-2 text-sm text-muted-foreground">
        {importTexts.howToSteps.map((step, index) => (
          <li key={step} className="flex items-start gap-3">
            <span className="flex size-5 shrink-0 items-center justify-center rounded bg-muted text-xs font-medium text-foreground">
              {index + 1}
            </span>
            {step}
          </li>
        ))}
      </ol>
    </Card>
  );
}

interface DropZoneProps {
  parsing: boolean;
  /** How far the file being read has come; null until the reader first tells. */
  progress: ReadProgress | null;
  onFile(file: File): void;
}

function DropZone({ parsing, progress, onFile }: DropZoneProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  // Crossing the zone's own icon and texts leaves one element for another inside it: counted,
  // so that only leaving the zone itself ends the dragging look.
  const inside = useRef(0);

  const onDragEnter = (event: DragEvent) => {
    event.preventDefault();
    inside.current += 1;
    setDragging(true);
  };
  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  const onDragLeave = () => {
    inside.current = Math.max(0, inside.current - 1);
    if (inside.current === 0) setDragging(false);
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    inside.current = 0;
    setDragging(false);
    const file = event.dataTransfer.files[0];
    if (file !== undefined) onFile(file);
  };
  const onChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared so that choosing the same file again imports it again.
    event.target.value = '';
    if (file !== undefined) onFile(file);
  };

  return (
    <div
      data-testid="drop-zone"
      data-dragging={dragging || undefined}
      onClick={() => chooser.current?.click()}
      onDragEnter={onDragEnter}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
      className={joinClassNames(
        'flex cursor-pointer flex-col items-center justify-center gap-3 rounded-xl border-2 border-dashed p-12 text-center transition-colors',
        // Its tab stop is the hidden file input: the zone shows that input's keyboard focus.
        'has-[input:focus-visible]:ring-2 has-[input:focus-visible]:ring-focus-ring',
        dragging ? 'border-primary bg-primary/5' : 'border-border bg-card hover:border-muted-foreground/50 hover:bg-muted/50',
      )}
    >
      <input
        ref={chooser}
        type="file"
        accept={ACCEPTED_FILE_TYPES}
        aria-label={importTexts.fileInputLabel}
        className="sr-only"
        onClick={(event) => event.stopPropagation()}
        onChange={onChosen}
      />
      {parsing ? (
        <>
          <div className="size-8 animate-spin rounded-full border-2 border-primary border-t-transparent" aria-hidden />
          <p className="text-sm font-medium">{importTexts.parsing}</p>
          {progress !== null && (
            <p className="text-xs text-muted-foreground tabular-nums" data-testid="import-progress" aria-live="polite">
              {importTexts.readSoFar(progress.read, progress.total)}
            </p>
          )}
        </>
      ) : (
        <>
          <div className={joinClassNames('rounded-xl p-3', dragging ? 'bg-primary/10 text-primary' : 'bg-muted')}>
            <UploadIcon className="size-6" aria-hidden />
          </div>
          <p className="font-medium">{dragging ? importTexts.dropHere : importTexts.dropOrBrowse}</p>
          <p className="text-xs text-muted-foreground">{importTexts.supports}</p>
        </>
      )}
    </div>
  );
}

export function FileImportTab(props: DropZoneProps) {
  return (
    <div className="space-y-4">
      <HowToExport />
      <DropZone {...props} />
    </div>
  );
}
