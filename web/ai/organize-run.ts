// One organize run against the store's operations; every outcome becomes one notification.
import { PATHS_CUT, type AiProviderId, type BookmarkStore } from '../store';
import { runTexts } from './ai-texts';
import { shownText } from './answer-bounds';
import type { AnswerResults } from './answer-results';
import type { OrganizeAction } from './organize-actions';
import { mergeDuplicates, todoList } from './organize-plan';
import { buildOrganizePrompts, type OrganizeItem } from './organize-prompt';
import { providerConfig } from './provider-configs';
import { buildProviderRequest, sendProviderRequest, type FetchLike } from './provider-request';
import { readAnswerResults } from './read-answer-results';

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
  'removeBookmarks' | 'updateBookmarks' | 'whenSaved' | 'setIsOrganizing' | 'setOrganizingProgress' | 'setOrganizingCurrent' | 'setOrganizingTotal'
>;

export interface RunParts {
  store: RunStore;
  notify: Notifier;
  /** The outside-request path unless given. */
  send?: FetchLike;
  /** Off the page's thread unless given. */
  readResults?: (provider: string, body: string) => Promise<AnswerResults>;
}

// Some services quote the key they refused; it must not reach the screen.
const KEY_LENGTH_WORTH_HIDING = 8;

function failureMessage(error: unknown, apiKey: string): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  if (message === '') return runTexts.failed;
  return shownText(apiKey.length >= KEY_LENGTH_WORTH_HIDING ? message.replaceAll(apiKey, runTexts.hiddenKey) : message);
}

/** Resolves once every notice of the run that was told is shown, or known not to be. */
export async function runOrganize(items: readonly OrganizeItem[], options: OrganizeOptions, parts: RunParts): Promise<void> {
  // Notices show in the order they are told; one that announces a change waits for it to be
  // stored, and one of a change that was not is told by the store instead.
  let told = Promise.resolve();
  const inTurn = (show: () => void | Promise<void>) => void (told = told.then(show));
  const { notify, store } = parts;
  const ordered: RunNotices = {
    success: (text) => inTurn(() => notify.success(text)),
    info: (text) => inTurn(() => notify.info(text)),
    warning: (text) => inTurn(() => notify.warning(text)),
    error: (text) => inTurn(() => notify.error(text)),
    successOnceSaved(text) {
      const saved = store.whenSaved().catch(() => false);
      inTurn(async () => {
        if (await saved) notify.success(text);
      });
    },
  };
  await runSteps(items, options, { ...parts, notify: ordered });
  await told;
}

interface RunNotices extends Notifier {
  successOnceSaved(text: string): void;
}

async function runSteps(
  items: readonly OrganizeItem[],
  options: OrganizeOptions,
  { store, notify, send, readResults = readAnswerResults }: RunParts & { notify: RunNotices },
): Promise<void> {
  if (options.apiKey === '') {
    notify.error(runTexts.noKey);
    return;
  }

  let staying: readonly OrganizeItem[] = items;
  let merged = 0;
  if (options.mergeDuplicates) {
    const plan = mergeDuplicates(items);
    // One change of the library for all copies: one by one, each would copy the whole list.
    if (plan.removedIds.length > 0) store.removeBookmarks(plan.removedIds);
    staying = plan.kept;
    merged = plan.removedIds.length;
    if (merged > 0) notify.successOnceSaved(runTexts.merged(merged));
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
    const body = await sendProviderRequest(request, send);
    const { updates, leftOut, foldersCut } = await readResults(options.provider, body);
    if (updates.length > 0) {
      store.updateBookmarks(updates);
      store.setOrganizingCurrent(updates.length);
      store.setOrganizingProgress(100);
      notify.successOnceSaved(runTexts.summary(options.actions, updates.length, skipped, merged, leftOut));
      if (foldersCut > 0) notify.warning(PATHS_CUT(foldersCut));
    } else {
      notify.warning(runTexts.noneUpdated(leftOut));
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
