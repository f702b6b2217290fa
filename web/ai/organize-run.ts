// One organize run against the store's operations; every outcome becomes one notification.
import type { AiProviderId, BookmarkStore } from '../store';
import { runTexts } from './ai-texts';
import type { OrganizeAction } from './organize-actions';
import { mergeDuplicates, todoList, updatesFromAnswer } from './organize-plan';
import { buildOrganizePrompts, type OrganizeItem } from './organize-prompt';
import { providerConfig } from './provider-configs';
import { buildProviderRequest, sendProviderRequest, type FetchLike } from './provider-request';

export interface OrganizeOptions {
  apiKey: string;
  provider: AiProviderId | string;
  model: string;
  actions: readonly OrganizeAction[];
  reorganizeAll: boolean;
  additionalPrompt?: string | null;
  mergeDuplicates: boolean;
}

export interface Notifier {
  success(text: string): void;
  info(text: string): void;
  warning(text: string): void;
  error(text: string): void;
}

export type RunStore = Pick<
  BookmarkStore,
  'removeBookmarks' | 'updateBookmarks' | 'setIsOrganizing' | 'setOrganizingProgress' | 'setOrganizingCurrent' | 'setOrganizingTotal'
>;

export interface RunParts {
  store: RunStore;
  notify: Notifier;
  send: FetchLike;
}

// Some services quote the key they refused; it must not reach the screen.
const KEY_LENGTH_WORTH_HIDING = 8;

function failureMessage(error: unknown, apiKey: string): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  if (message === '') return runTexts.failed;
  return apiKey.length >= KEY_LENGTH_WORTH_HIDING ? message.replaceAll(apiKey, runTexts.hiddenKey) : message;
}

export async function runOrganize(items: readonly OrganizeItem[], options: OrganizeOptions, { store, notify, send }: RunParts): Promise<void> {
  if (options.apiKey === '') {
    notify.error(runTexts.noKey);
    return;
  }

  let staying: readonly OrganizeItem[] = items;
  let merged = 0;
  if (options.mergeDuplicates) {
    const plan = mergeDuplicates(items);
    // One change of the library for all copies: one by one, each copied the whole list.
    if (plan.removedIds.length > 0) store.removeBookmarks(plan.removedIds);
    staying = plan.kept;
    merged = plan.removedIds.length;
    if (merged > 0) notify.success(runTexts.merged(merged));
  }

  const { todo, skipped } = todoList(staying, options.reorganizeAll);
  if (todo.length === 0) {
    if (skipped > 0) notify.info(runTexts.allOrganized(skipped));
    else notify.error(runTexts.nothingToDo);
    return;
  }

  store.setIsOrganizing(true);
  store.setOrganizingProgress(0);
  store.setOrganizingCurrent(0);
  store.setOrganizingTotal(todo.length);
  try {
    const config = providerConfig(options.provider);
    if (config === undefined) throw new Error(runTexts.unknownProvider(options.provider));
    const model = options.model !== '' ? options.model : config.defaultModel;
    const prompts = buildOrganizePrompts(todo, options.actions, options.additionalPrompt);
    const request = buildProviderRequest(options.provider, config, options.apiKey, model, prompts);
    const answer = await sendProviderRequest(request, config, send);
    const updates = updatesFromAnswer(answer);
    if (updates.length > 0) {
      store.updateBookmarks(updates);
      store.setOrganizingCurrent(updates.length);
      store.setOrganizingProgress(100);
      notify.success(runTexts.summary(options.actions, updates.length, skipped, merged));
    } else {
      notify.warning(runTexts.noneUpdated);
    }
  } catch (error) {
    notify.error(failureMessage(error, options.apiKey));
  } finally {
    store.setIsOrganizing(false);
    store.setOrganizingProgress(0);
    store.setOrganizingCurrent(0);
    store.setOrganizingTotal(0);
  }
}
