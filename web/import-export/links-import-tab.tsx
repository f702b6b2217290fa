import { GlobeIcon } from 'lucide-react';
import { Button, Card, Textarea } from '../controls';
import { extractUrls } from './extract-urls';
import { importTexts } from './import-texts';

interface LinksImportTabProps {
  text: string;
  fetching: boolean;
  onTextChange(text: string): void;
  onImport(): void;
}

export function LinksImportTab({ text, fetching, onTextChange, onImport }: LinksImportTabProps) {
  const blank = text.trim() === '';
  return (
    <Card className="gap-4 p-6">
      <div className="flex items-start gap-3">
        <div className="rounded-lg bg-primary/10 p-2 text-primary">
          <GlobeIcon className="size-5" aria-hidden />
        </div>
        <div>
          <h3 className="font-semibold">{importTexts.linksTitle}</h3>
          <p className="text-sm text-muted-foreground">{importTexts.linksIntro}</p>
        </div>
      </div>
      <Textarea
        value={text}
        onChange={(event) => onTextChange(event.target.value)}
        placeholder={importTexts.linksPlaceholder}
        className="min-h-[160px] font-mono text-sm"
      />
      <div className="flex items-center justify-between gap-4">
        <p className="text-xs text-muted-foreground" data-testid="url-count">
          {blank ? importTexts.linksBlank : importTexts.urlsDetected(extractUrls(text).length)}
        </p>
        <Button onClick={onImport} disabled={blank || fetching}>
          {fetching ? (
            <>
              <span className="size-4 animate-spin rounded-full border-2 border-current border-t-transparent" aria-hidden />
              {importTexts.fetchingTitles}
            </>
          ) : (
            <>
              <GlobeIcon aria-hidden />
              {importTexts.importLinks}
            </>
          )}
        </Button>
      </div>
    </Card>
  );
}
