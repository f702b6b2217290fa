import { Upload } from 'lucide-react';
import { Button } from '../controls';
import { pageTexts } from './page-texts';

export function EmptyLibrary({ onImport }: { onImport: () => void }) {
  return (
    <div className="flex min-h-[60vh] flex-col items-center justify-center gap-4 p-6 text-center">
      <div className="flex size-16 items-center justify-center rounded-2xl bg-muted">
        <Upload className="size-8 text-muted-foreground" />
      </div>
      <h2 className="text-xl font-semibold">{pageTexts.emptyTitle}</h2>
      <p className="max-w-md text-sm text-muted-foreground">{pageTexts.emptyText}</p>
      <Button onClick={onImport}>
        <Upload />
        {pageTexts.emptyAction}
      </Button>
    </div>
  );
}
