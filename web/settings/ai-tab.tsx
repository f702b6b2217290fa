import { Sparkles } from 'lucide-react';
import { aiProviderCatalog, catalogEntry } from '../ai/provider-catalog';
import { joinClassNames } from '../controls';
import { useBookmarks } from '../store';
import { ApiKeyCard } from './api-key-card';
import { SettingsCard } from './settings-card';
import { aiTabTexts } from './settings-texts';
import type { KeyEntry } from './use-key-entry';

export function AiTab({ keyEntry }: { keyEntry: KeyEntry }) {
  const { aiProvider, setAiProvider, setAiModel } = useBookmarks();
  // The store accepts only catalogue ids, so an entry is always found.
  const chosen = catalogEntry(aiProvider) ?? aiProviderCatalog[0];
  return (
    <>
      <SettingsCard icon={Sparkles} title={aiTabTexts.providerTitle} subtitle={aiTabTexts.providerSubtitle}>
        <div className="grid gap-2" role="radiogroup" aria-label={aiTabTexts.providerTitle}>
          {aiProviderCatalog.map((entry) => {
            const selected = entry.id === chosen.id;
            return (
              <button
                key={entry.id}
                type="button"
                role="radio"
                aria-checked={selected}
                data-provider={entry.id}
                onClick={() => {
                  setAiProvider(entry.id);
                  setAiModel(entry.defaultModel);
                }}
                className={joinClassNames(
                  'flex items-start gap-3 rounded-lg border p-3 text-left transition-colors',
                  selected ? 'border-primary bg-primary/[2.5%]' : 'border-border hover:bg-muted/50',
                )}
              >
                <span
                  className={joinClassNames(
                    'mt-1 size-3 shrink-0 rounded-full border-2',
                    selected ? 'border-primary bg-primary' : 'border-muted-foreground/40',
                  )}
                />
                <span className="grid gap-0.5">
                  <span className="text-sm font-medium">{entry.name}</span>
                  <span className="text-xs text-muted-foreground">{entry.description}</span>
                </span>
              </button>
            );
          })}
        </div>
      </SettingsCard>
      <ApiKeyCard provider={chosen} keyEntry={keyEntry} />
    </>
  );
}
