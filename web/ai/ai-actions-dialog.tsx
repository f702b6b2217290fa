import { useId, useMemo, useRef, useState } from 'react';
import { CircleAlert, Copy, Settings, Sparkles } from 'lucide-react';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
  Badge,
  Button,
  Checkbox,
  firstControlOfPage,
  keepFocusOnAControl,
  Label,
  Popover,
  PopoverContent,
  PopoverTitle,
  PopoverTrigger,
  Textarea,
} from '../controls';
import { showSettingsTab } from '../settings/settings-fragment';
import type { Bookmark } from '../store';
import { dialogTexts } from './ai-texts';
import { canOrganize, ORGANIZE_ACTIONS, type AiActions } from './organize-actions';
import { duplicateFigures, type DuplicateFigures } from './organize-plan';
import type { OrganizeDialogChoices } from './start-organizing';

export interface AiActionsDialogProps {
  apiKey: string;
  aiActions: AiActions;
  setAiActions(actions: AiActions): void;
  isOrganizing: boolean;
  organizingProgress: number;
  onOrganize(choices: OrganizeDialogChoices): unknown;
  organizedCount?: number;
  unorganizedCount?: number;
  bookmarks?: readonly Bookmark[];
  onNavigateToSettings(): void;
}

function TriggerContent() {
  return (
    <>
      <Sparkles />
      <span className="hidden sm:inline">{dialogTexts.trigger}</span>
    </>
  );
}

const noDuplicates: DuplicateFigures = { duplicateCount: 0, uniqueDuplicateUrls: 0, hasDuplicates: false };

const triggerButton = <Button variant="outline" size="sm" aria-label={dialogTexts.trigger} />;

export function AiActionsDialog(props: AiActionsDialogProps) {
  if (props.apiKey === '') return <KeyRequiredPanel onNavigateToSettings={props.onNavigateToSettings} />;
  return <OrganizeDialog {...props} />;
}

function KeyRequiredPanel({ onNavigateToSettings }: { onNavigateToSettings(): void }) {
  // The popup stands at the end of the page: the keyboard focus is taken to its one action.
  const goToSettings = useRef<HTMLButtonElement>(null);
  return (
    <Popover>
      <PopoverTrigger render={triggerButton}>
        <TriggerContent />
      </PopoverTrigger>
      <PopoverContent align="end" className="w-80" data-ai-key-required="" initialFocus={goToSettings}>
        <div className="space-y-3">
          <div className="flex items-center gap-2">
            <CircleAlert className="size-5 text-amber-500" />
            <PopoverTitle className="text-base font-medium leading-normal tracking-normal">{dialogTexts.keyRequired}</PopoverTitle>
          </div>
          <p className="text-sm text-muted-foreground">{dialogTexts.keyRequiredText}</p>
          <Button
            ref={goToSettings}
            size="sm"
            className="w-full"
            onClick={() => {
              showSettingsTab('ai');
              onNavigateToSettings();
              keepFocusOnAControl(() => [document.querySelector<HTMLElement>('main [role="tab"][aria-selected="true"]'), firstControlOfPage()]);
            }}
          >
            <Settings />
            {dialogTexts.goToSettings}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}

function OrganizeDialog({
  aiActions,
  setAiActions,
  isOrganizing,
  organizingProgress,
  onOrganize,
  organizedCount = 0,
  unorganizedCount = 0,
  bookmarks = [],
}: AiActionsDialogProps) {
  const [open, setOpen] = useState(false);
  const [instructions, setInstructions] = useState('');
  const [mergeChosen, setMergeChosen] = useState(false);
  // Only the open dialog shows them; a closed one costs a change of a large library nothing.
  const figures = useMemo(() => (open ? duplicateFigures(bookmarks) : noDuplicates), [open, bookmarks]);
  const allowed = canOrganize(aiActions, isOrganizing);
  const ids = useId();

  const organize = () => {
    const trimmed = instructions.trim();
    void onOrganize({ additionalPrompt: trimmed === '' ? undefined : trimmed, mergeDuplicates: mergeChosen });
    setOpen(false);
    setInstructions('');
    setMergeChosen(false);
  };

  const flagBox = (id: keyof AiActions | 'mergeDuplicates', checked: boolean, onChange: (value: boolean) => void) => (
    <Checkbox id={id} checked={checked} onCheckedChange={(value) => onChange(value === true)} className="mt-0.5" />
  );

  return (
    <AlertDialog open={open} onOpenChange={setOpen}>
      <AlertDialogTrigger render={triggerButton}>
        <TriggerContent />
      </AlertDialogTrigger>
      <AlertDialogContent className="max-h-[90vh] max-w-md overflow-y-auto" data-ai-dialog="">
        <AlertDialogHeader>
          <AlertDialogTitle className="flex items-center gap-2">
            <Sparkles className="size-5 text-primary" />
            {dialogTexts.title}
          </AlertDialogTitle>
          <AlertDialogDescription>{dialogTexts.description}</AlertDialogDescription>
        </AlertDialogHeader>

        <div className="flex flex-wrap gap-2" data-ai-badges="">
          <Badge variant="secondary">{dialogTexts.newCount(unorganizedCount)}</Badge>
          {organizedCount > 0 && <Badge variant="outline">{dialogTexts.organizedCount(organizedCount)}</Badge>}
          {figures.hasDuplicates && (
            <Badge variant="destructive" className="gap-1">
              <Copy className="size-3" />
              {dialogTexts.duplicatesCount(figures.duplicateCount)}
            </Badge>
          )}
        </div>

        <div className="space-y-3">
          <h3 className="text-sm font-medium">{dialogTexts.actionsHeading}</h3>
          {ORGANIZE_ACTIONS.map((action) => (
            <div key={action} className="flex items-start gap-3">
              {flagBox(action, aiActions[action], (value) => setAiActions({ ...aiActions, [action]: value }))}
              <div className="grid gap-1">
                <Label htmlFor={action}>{dialogTexts.actions[action].label}</Label>
                <p className="text-xs text-muted-foreground">{dialogTexts.actions[action].help}</p>
              </div>
            </div>
          ))}
        </div>

        {organizedCount > 0 && (
          <div className="flex items-start gap-3 rounded-lg bg-muted/50 p-3">
            {flagBox('reorganizeAll', aiActions.reorganizeAll, (value) => setAiActions({ ...aiActions, reorganizeAll: value }))}
            <div className="grid gap-1">
              <Label htmlFor="reorganizeAll">{dialogTexts.reorganizeLabel}</Label>
              <p className="text-xs text-muted-foreground">{dialogTexts.reorganizeHelp(bookmarks.length, organizedCount)}</p>
            </div>
          </div>
        )}

        {figures.hasDuplicates && (
          <div className="flex items-start gap-3 rounded-lg border border-destructive/30 bg-destructive/10 p-3">
            {flagBox('mergeDuplicates', mergeChosen, setMergeChosen)}
            <div className="grid gap-1">
              <Label htmlFor="mergeDuplicates" className="flex items-center gap-1.5">
                <Copy className="size-3.5 text-destructive" />
                {dialogTexts.mergeLabel}
              </Label>
              <p className="text-xs text-muted-foreground">
                {dialogTexts.mergeHelp(figures.duplicateCount, figures.uniqueDuplicateUrls)}
              </p>
            </div>
          </div>
        )}

        <div className="space-y-2">
          <Label htmlFor="additionalPrompt">{dialogTexts.instructionsLabel}</Label>
          <Textarea
            id="additionalPrompt"
            value={instructions}
            onChange={(event) => setInstructions(event.target.value)}
            placeholder={dialogTexts.instructionsPlaceholder}
            className="min-h-20 resize-none"
            aria-describedby={`${ids}-help`}
          />
          <p id={`${ids}-help`} className="text-xs text-muted-foreground">
            {dialogTexts.instructionsHelp}
          </p>
        </div>

        {isOrganizing && (
          <div className="space-y-2" data-ai-dialog-progress="">
            <div className="flex items-center justify-between text-sm">
              <span>{dialogTexts.organizing}</span>
              <span>{organizingProgress}%</span>
            </div>
            <div className="h-2 w-full overflow-hidden rounded-full bg-muted">
              <div className="h-full rounded-full bg-primary transition-[width] duration-300" style={{ width: `${organizingProgress}%` }} />
            </div>
          </div>
        )}

        <AlertDialogFooter>
          <AlertDialogCancel disabled={isOrganizing}>{dialogTexts.cancel}</AlertDialogCancel>
          <AlertDialogAction
            disabled={!allowed}
            onClick={organize}
            className={allowed ? undefined : 'cursor-not-allowed opacity-50'}
          >
            {dialogTexts.organize}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
