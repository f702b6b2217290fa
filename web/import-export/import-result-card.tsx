import { ArrowRightIcon, BookmarkIcon, CircleCheckIcon, FileTextIcon } from 'lucide-react';
import { Button, Card } from '../controls';
import { folderChips, type ImportResult } from './import-summary';
import { importTexts } from './import-texts';

interface ImportResultCardProps {
  result: ImportResult;
  kind: 'file' | 'links';
  onView(): void;
}

function summaryLine({ count, duplicates, replaced }: ImportResult, kind: 'file' | 'links'): string {
  if (replaced) return kind === 'file' ? importTexts.fileReplaced(count) : importTexts.linksReplaced(count);
  const added = count - duplicates;
  const line = kind === 'file' ? importTexts.fileMerged(added) : importTexts.linksMerged(added);
  return duplicates > 0 ? line + importTexts.duplicatesSkipped(duplicates) : line;
}

function FolderChips({ folders }: { folders: string[] }) {
  const { shown, more } = folderChips(folders);
  return (
    <div className="space-y-2">
      <h4 className="text-xs font-medium tracking-wider text-muted-foreground uppercase">
        {importTexts.foldersFound(folders.length)}
      </h4>
      <ul className="flex flex-wrap gap-2" data-testid="folder-chips">
        {shown.map((folder) => (
          <li key={folder} className="flex items-center gap-1 rounded-md bg-muted px-2 py-1 text-xs">
            <FileTextIcon className="size-3" aria-hidden />
            {folder === '' ? importTexts.unsorted : folder}
          </li>
        ))}
        {more > 0 && <li className="rounded-md bg-muted px-2 py-1 text-xs">{importTexts.moreFolders(more)}</li>}
      </ul>
    </div>
  );
}

export function ImportResultCard({ result, kind, onView }: ImportResultCardProps) {
  return (
    <Card className="gap-4 p-6" data-testid={`${kind}-result`}>
      <div className="flex items-start gap-3">
        <CircleCheckIcon className="mt-0.5 size-5 shrink-0 text-primary" aria-hidden />
        <div>
          <h3 className="font-semibold">{importTexts.complete}</h3>
          <p className="text-sm text-muted-foreground">{summaryLine(result, kind)}</p>
        </div>
      </div>
      {result.folders !== undefined && <FolderChips folders={result.folders} />}
      <Button className="w-full" onClick={onView}>
        <BookmarkIcon aria-hidden />
        {importTexts.viewBookmarks}
        <ArrowRightIcon aria-hidden />
      </Button>
    </Card>
  );
}
