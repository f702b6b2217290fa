import { useCallback, useMemo, useState } from 'react';
import { useBookmarks } from '../store';
import { libraryTallies } from '../store/records';
import { AiActionsDialog } from './ai-actions-dialog';
import { initialAiActions, type AiActions } from './organize-actions';
import { startOrganizing, type OrganizeDialogChoices } from './start-organizing';
import { useAiOrganizer } from './use-ai-organizer';

/** The AI Actions button of a page header, wired to the store and the organizer. */
export function AiActionsControl({ onNavigateToSettings }: { onNavigateToSettings(): void }) {
  const { bookmarks, apiKey, aiProvider, aiModel, isOrganizing, organizingProgress } = useBookmarks();
  const { organize } = useAiOrganizer();
  const [aiActions, setAiActions] = useState<AiActions>(initialAiActions);
  // Kept up to date by the records each edit changed, as the sidebar's statistics are.
  const organizedCount = useMemo(() => libraryTallies(bookmarks).organized, [bookmarks]);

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
