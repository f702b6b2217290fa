import { useState } from 'react';
import { ArrowDownToLineIcon, ArrowUpFromLineIcon, CircleAlertIcon, ClockIcon, GitBranchIcon, LoaderCircleIcon } from 'lucide-react';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '../controls/alert-dialog';
import { Button } from '../controls/button';
import { joinClassNames } from '../controls/join-class-names';
import { Switch } from '../controls/switch';
import { formatRelativeTime } from './format-relative-time';
import { useGitHubSync } from './github-sync-context';
import { sectionTexts } from './sync-texts';

/** The parts shown once a repository is chosen: automatic sync, the status line, push and pull. */
export function SyncActions({ fullName }: { fullName: string }) {
  const { autoSyncEnabled, setAutoSyncEnabled, isSyncing, syncError, lastSyncedAt, push, pull } = useGitHubSync();
  const [confirmOpen, setConfirmOpen] = useState(false);
  return (
    <>
      <div className="flex items-center gap-3">
        <div className="flex-1">
          <p className="text-sm font-medium">{sectionTexts.autoSync}</p>
          <p className="text-xs text-muted-foreground">{sectionTexts.autoSyncHint}</p>
        </div>
        <Switch aria-label={sectionTexts.toggleAutoSync} checked={autoSyncEnabled} onCheckedChange={setAutoSyncEnabled} />
      </div>
      <StatusLine isSyncing={isSyncing} syncError={syncError} lastSyncedAt={lastSyncedAt} />
      <div className="flex gap-2">
        <Button variant="outline" size="sm" className="flex-1" disabled={isSyncing} onClick={() => void push()}>
          {isSyncing ? <LoaderCircleIcon className="animate-spin" /> : <ArrowUpFromLineIcon />}
          {sectionTexts.push}
        </Button>
        <Button variant="outline" size="sm" className="flex-1" disabled={isSyncing} onClick={() => setConfirmOpen(true)}>
          {isSyncing ? <LoaderCircleIcon className="animate-spin" /> : <ArrowDownToLineIcon />}
          {sectionTexts.pull}
        </Button>
      </div>
      <AlertDialog open={confirmOpen} onOpenChange={setConfirmOpen}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{sectionTexts.pullTitle}</AlertDialogTitle>
            <AlertDialogDescription>
              {sectionTexts.pullDescriptionBefore} <span className="font-medium text-foreground">{fullName}</span>
              {sectionTexts.pullDescriptionAfter}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{sectionTexts.cancel}</AlertDialogCancel>
            <AlertDialogAction
              onClick={() => {
                setConfirmOpen(false);
                void pull();
              }}
            >
              {sectionTexts.pullConfirm}
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </>
  );
}

function StatusLine({ isSyncing, syncError, lastSyncedAt }: { isSyncing: boolean; syncError: string | null; lastSyncedAt: string | null }) {
  const line = 'flex min-w-0 items-center gap-2 text-xs text-muted-foreground';
  if (isSyncing)
    return (
      <p className={line}>
        <LoaderCircleIcon className="size-3.5 animate-spin text-primary" />
        {sectionTexts.syncing}
      </p>
    );
  if (syncError !== null)
    return (
      <p className={joinClassNames(line, 'text-destructive')}>
        <CircleAlertIcon className="size-3.5 shrink-0" />
        <span className="truncate">{syncError}</span>
      </p>
    );
  if (lastSyncedAt !== null)
    return (
      <p className={line}>
        <ClockIcon className="size-3.5" />
        {sectionTexts.lastSynced(formatRelativeTime(lastSyncedAt))}
      </p>
    );
  return (
    <p className={line}>
      <GitBranchIcon className="size-3.5" />
      {sectionTexts.notSynced}
    </p>
  );
}
