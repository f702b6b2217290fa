// The pages' handler for the dialog's Organize: the whole library, the page's actions, the store's settings.
import type { Bookmark, BookmarkStore } from '../store';
import { chosenActions, type AiActions } from './organize-actions';
import type { OrganizeItem } from './organize-prompt';
import type { OrganizeOptions } from './organize-run';

export interface OrganizeDialogChoices {
  additionalPrompt?: string;
  mergeDuplicates: boolean;
}

export type Organize = (items: readonly OrganizeItem[], options: OrganizeOptions) => Promise<void>;

export function organizeItem({ id, title, url, folder, isOrganized }: Bookmark): OrganizeItem {
  return { id, title, url, folder, isOrganized };
}

export function startOrganizing(
  organize: Organize,
  aiActions: AiActions,
  store: Pick<BookmarkStore, 'bookmarks' | 'apiKey' | 'aiProvider' | 'aiModel'>,
  choices?: OrganizeDialogChoices,
): Promise<void> {
  return organize(store.bookmarks.map(organizeItem), {
    apiKey: store.apiKey,
    provider: store.aiProvider,
    model: store.aiModel,
    actions: chosenActions(aiActions),
    reorganizeAll: aiActions.reorganizeAll,
    additionalPrompt: choices?.additionalPrompt,
    mergeDuplicates: choices?.mergeDuplicates ?? false,
  });
}
