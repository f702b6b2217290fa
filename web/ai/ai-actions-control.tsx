import { useCallback, useMemo, useState } from 'react';
import { useBookmarks } from '../store';
import { AiActionsDialog } from './ai-actions-dialog';
import { initialAiActions, type AiActions } from './organize-actions';
import { startOrganizing, type OrganizeDialogChoices } from './start-organizing';
import { useAiOrganizer } from './use-ai-organizer';

/** The AI Actions button of a page header, wired to the store and the organizer. */
export function AiActionsControl({ onNavigateToSettings }: { onNavigateToSettings(): void }) {
  const { bookmarks, apiKey, aiProvider, aiModel, isOrganizing, organizingProgress } = useBookmarks();
  const { organize } = useAiOrganizer();
  const [aiActions, setAiActions] = useState<AiActions>(initialAiActions);
  const organizedCount = useMemo(() => bookmarks.reduce((n, b) => (b.isOrganized ? n + 1 : n), 0), [bookmarks]);

  const onOrganize = useCallback(
    (choices: OrganizeDialogChoices) => startOrganizing(organize, aiActions, { bookmarks, apiKey, aiProvider, aiModel }, choices),
    [organize, aiActions, bookmarks, apiKey, aiProvider, aiModel],
  );

  return (
    <AiActionsDialog
      apiKey={apiKey}
      aiActions={aiActions}
      setAiActions={setAiActions}
      isOrganizing={isOrganizing}
      organizingProgress={organizingProgress}
      onOrganize={onOrganize}
      organizedCount={organizedCount}
      unorganizedCount={bookmarks.length - organizedCount}
      bookmarks={bookmarks}
      onNavigateToSettings={onNavigateToSettings}
    />
  );
}
