import { useRef } from 'react';
import { CircleCheck, Eye, EyeOff, KeyRound, ShieldCheck, Trash2 } from 'lucide-react';
import type { AiProviderCatalogEntry } from '../ai/provider-catalog';
import { Button, Input, Label, keepFocusOnAControl, textFieldClassNames, joinClassNames } from '../controls';
import { toast } from '../frame/toast';
import { useBookmarks } from '../store';
import { SettingsCard, SettingsNote } from './settings-card';
import { aiTabTexts as texts } from './settings-texts';
import type { KeyEntry } from './use-key-entry';

export function ApiKeyCard({ provider, keyEntry }: { provider: AiProviderCatalogEntry; keyEntry: KeyEntry }) {
  const { apiKey, aiModel, setApiKey, setAiModel } = useBookmarks();
  // The stored key is never put into the field: it only says "Active".
  const { entry, shown, saved, setEntry, toggleShown, markSaved } = keyEntry;
  // Save is disabled once pressed and Remove goes away: the focus goes back to the key field.
  const field = useRef<HTMLInputElement>(null);
  const backToField = () => keepFocusOnAControl(() => [field.current]);

  const save = () => {
    setApiKey(entry.trim());
    markSaved();
    toast.success(texts.keySaved(provider.name));
    backToField();
  };

  const remove = () => {
    setApiKey('');
    setEntry('');
    toast.success(texts.keyRemoved);
    backToField();
  };

  const active =
    apiKey !== '' ? (
      <span data-key-active="" className="flex items-center gap-1 text-sm font-medium text-primary">
        <CircleCheck className="size-4" />
        {texts.active}
      </span>
    ) : undefined;

  return (
    <SettingsCard icon={KeyRound} title={texts.keyTitle(provider.name)} subtitle={texts.keySubtitle} action={active}>
      {provider.requiresModel && (
        <div className="space-y-2">
          <Label htmlFor="ai-model">{texts.model}</Label>
          <select
            id="ai-model"
            value={aiModel}
            onChange={(event) => setAiModel(event.target.value)}
            className={joinClassNames(textFieldClassNames, 'h-9 bg-background')}
          >
            {provider.models.map((model) => (
              <option key={model.value} value={model.value}>
                {model.label}
              </option>
            ))}
          </select>
        </div>
      )}
      <div className="space-y-2">
        <Label htmlFor="api-key">{texts.keyLabel}</Label>
        <div className="flex gap-2">
          <div className="relative flex-1">
            <Input
              ref={field}
              id="api-key"
              type={shown ? 'text' : 'password'}
              value={entry}
              onChange={(event) => setEntry(event.target.value)}
              placeholder={texts.keyPlaceholder(provider.name)}
              autoComplete="off"
              spellCheck={false}
              className="h-9 pr-9 font-mono text-xs"
            />
            {entry !== '' && (
              <button
                type="button"
                aria-label={shown ? texts.hideKey : texts.showKey}
                onClick={toggleShown}
                className="absolute top-1/2 right-2 -translate-y-1/2 text-muted-foreground hover:text-foreground"
              >
                {shown ? <EyeOff className="size-4" /> : <Eye className="size-4" />}
              </button>
            )}
          </div>
          <Button size="default" disabled={entry.trim() === '' || saved} onClick={save} data-save-key="">
            {saved ? (
              <>
                <CircleCheck />
                {texts.saved}
              </>
            ) : (
              texts.save
            )}
          </Button>
        </div>
      </div>
      {apiKey !== '' && (
        <Button variant="ghost" size="sm" onClick={remove} className="text-muted-foreground hover:text-destructive">
          <Trash2 />
          {texts.remove}
        </Button>
      )}
      <SettingsNote icon={ShieldCheck}>{texts.note}</SettingsNote>
    </SettingsCard>
  );
}
