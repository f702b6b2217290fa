// Bundled into the benchmark page: the organizer's request building and result applying.
import { organizeItem, startOrganizing } from '../../web/ai/start-organizing';
import { initialAiActions } from '../../web/ai/organize-actions';
import { mergeDuplicates, updatesFromAnswer } from '../../web/ai/organize-plan';
import { buildOrganizePrompts, type OrganizeItem } from '../../web/ai/organize-prompt';
import type { OrganizeOptions } from '../../web/ai/organize-run';
import { aiProviderConfigs } from '../../web/ai/provider-configs';
import { buildProviderRequest } from '../../web/ai/provider-request';
import { removeBookmarks, updateBookmarks } from '../../web/store/records/operations';
import { recordsById } from '../../web/store/records/records-by-id';
import type { Bookmark, LibraryState } from '../../web/store/records/types';

function library(n: number): LibraryState {
  const bookmarks: Bookmark[] = [];
  for (let i = 0; i < n; i++) {
    bookmarks.push({
      id: `bm-${i.toString(36)}-${(i * 7919).toString(36)}`,
      title: `Article ${i}: notes on distributed systems and caching`,
      url: `https://site${i % 977}.example.com/articles/${i}/slug`,
      folder: i % 3 === 0 ? '' : `Area ${i % 40} / Topic ${i % 400}`,
      tags: ['reading', `t${i % 50}`],
      addedAt: new Date(Date.UTC(2024, 0, 1) + i * 60_000).toISOString(),
      favicon: `https://icons.example/s2/favicons?domain=site${i % 977}.example.com&sz=32`,
    });
  }
  return { bookmarks, folders: [] };
}

const reference = 20_000;

const mid = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** Medians of `a` and `b`, timed in turn so neither always follows the other's garbage. */
function pair(runs: number, size: number, a: () => void, b: () => void): [number, number] {
  const ta: number[] = [];
  const tb: number[] = [];
  // The page's clock is coarse (0.1 ms): small cases are timed over several calls.
  const reps = Math.max(1, Math.round(reference / size));
  const time = (fn: () => void, into: number[], keep: boolean) => {
    const start = performance.now();
    for (let i = 0; i < reps; i++) fn();
    if (keep) into.push((performance.now() - start) / reps);
  };
  for (let r = 0; r <= runs; r++) {
    const keep = r > 0; // the first round warms up
    if (r % 2 === 0) {
      time(a, ta, keep);
      time(b, tb, keep);
    } else {
      time(b, tb, keep);
      time(a, ta, keep);
    }
  }
  return [mid(ta), mid(tb)];
}

function build(n: number, runs: number) {
  const { bookmarks } = library(n);
  const actions = { ...initialAiActions, renameBookmarks: true, addTags: true };
  let body = '';
  // The run's own path from the library to the request: items, prompts, headers and body text.
  const organize = async (items: readonly OrganizeItem[], options: OrganizeOptions) => {
    const config = aiProviderConfigs.openai;
    const prompts = buildOrganizePrompts(items, options.actions, options.additionalPrompt);
    body = buildProviderRequest('openai', config, options.apiKey, config.defaultModel, prompts).body;
  };
  const store = { bookmarks, apiKey: 'k', aiProvider: 'openai' as const, aiModel: '' };
  // The floor writes the same fields of every bookmark as JSON, once.
  const items = bookmarks.map(organizeItem);
  let floorText = '';
  const [ms, floor] = pair(
    runs,
    n,
    () => void startOrganizing(organize, actions, store),
    () => void (floorText = JSON.stringify(items)),
  );
  return { n, ms, floor, bodyBytes: new TextEncoder().encode(body).length, floorBytes: floorText.length };
}

function apply(n: number, runs: number) {
  const state = library(n);
  const answer = JSON.stringify({
    results: state.bookmarks.map((b, i) => ({ id: b.id, title: `Renamed ${i}`, tags: ['a', 'b'], folder: `Area ${i % 20} / Sub` })),
  });
  let applied = 0;
  const [ms, floor] = pair(
    runs,
    n,
    () => void (applied = updateBookmarks(state, updatesFromAnswer(answer)).bookmarks.length),
    () => {
      // What any reader must do at least: parse the answer and make one new list of the library.
      const parsed = JSON.parse(answer) as { results: unknown[] };
      const copy = state.bookmarks.map((b) => ({ ...b }));
      applied = Math.min(parsed.results.length, copy.length);
    },
  );
  return { n, ms, floor, applied };
}

/** `copies` later records that repeat an earlier address, spread over the library. */
function withCopies(n: number, copies: number): LibraryState {
  const state = library(n);
  const step = Math.floor(n / copies);
  for (let k = 0; k < copies; k++) {
    const at = k * step + step - 1;
    state.bookmarks[at] = { ...state.bookmarks[at], url: state.bookmarks[k * step].url };
  }
  return state;
}

function merge(n: number, copies: number, runs: number) {
  const state = withCopies(n, copies);
  const { removedIds } = mergeDuplicates(state.bookmarks);
  // As the page holds it once the library is shown.
  const byId = recordsById(state.bookmarks, true);
  let left = 0;
  let planned = 0;
  const [ms, floor] = pair(
    runs,
    n,
    () => void (left = removeBookmarks(state, removedIds, byId).bookmarks.length),
    // The least a new list without the copies costs: one pass over the library.
    () => void state.bookmarks.filter((b) => b.id !== ''),
  );
  const [whole] = pair(
    runs,
    n,
    () => void (planned = removeBookmarks(state, mergeDuplicates(state.bookmarks).removedIds, byId).bookmarks.length),
    () => {},
  );
  return { n, copies: removedIds.length, ms, floor, whole, left, planned };
}

Object.assign(window, { aiBench: { build, apply, merge } });
