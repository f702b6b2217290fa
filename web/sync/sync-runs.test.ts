import { beforeEach, describe, expect, it } from 'vitest';
import type { Bookmark, FolderDepthCuts } from '../store';
import type { PushResult, RepoRef } from './github-records';
import { createSyncRuns, type PushKind, type SyncClient } from './sync-runs';
import { LASTSYNC_KEY } from './sync-settings';
import { START_FIELDS, createSyncState, type SyncTarget } from './sync-state';

const REPO: RepoRef = { owner: 'octo', name: 'links', fullName: 'octo/links' };
const OTHER: RepoRef = { owner: 'octo', name: 'other', fullName: 'octo/other' };
const mark = (id: string): Bookmark => ({ id, title: id, url: `https://${id}.example/`, folder: '', tags: [], addedAt: '2026-01-01T00:00:00.000Z', favicon: '' });
const ids = (list: readonly Bookmark[]) => list.map((b) => b.id);

interface Held<T> {
  resolve(value: T): void;
  reject(error: unknown): void;
}

/** A client whose every call waits until the test answers it. */
function heldClient() {
  const pushes: { list: readonly Bookmark[]; repo: string; answer: Held<PushResult> }[] = [];
  const pulls: (Held<Bookmark[] | null> & { cuts: FolderDepthCuts })[] = [];
  const client: SyncClient = {
    push: (_token, _owner, repo, list) => new Promise((resolve, reject) => pushes.push({ list, repo, answer: { resolve, reject } })),
    pull: (_token, _owner, _repo, cuts) => new Promise((resolve, reject) => pulls.push({ resolve, reject, cuts })),
  };
  return { client, pushes, pulls };
}

function setup() {
  const state = createSyncState();
  state.update({ token: 'good-token', selectedRepo: REPO });
  const { client, pushes, pulls } = heldClient();
  const told: string[] = [];
  const steps: string[] = [];
  let library = [mark('a'), mark('b')];
  const runs = createSyncRuns({
    state,
    client,
    notices: {
      success: (text) => told.push(`success: ${text}`),
      error: (text) => told.push(`error: ${text}`),
      info: (text) => told.push(`info: ${text}`),
      successOnceSaved: (text) => told.push(`once saved: ${text}`),
    },
    list: () => library,
    replaceLibrary: (list) => {
      steps.push(`replaced by ${ids(list)}`);
      library = list;
    },
    recordPushed: (list) => steps.push(`recorded pushed ${ids(list)}`),
    recordPulled: (list) => steps.push(`recorded pulled ${ids(list)}`),
  });
  const target: SyncTarget = { token: 'good-token', repo: REPO };
  return { state, runs, pushes, pulls, told, steps, target, setLibrary: (list: Bookmark[]) => (library = list) };
}

const done: PushResult = { success: true, message: 'Bookmarks pushed to GitHub' };
// Lets every step that waits on an answered call run on.
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => window.localStorage.clear());

describe('the sync lock', () => {
  it('sends once for two pushes at once; the second ends without a word', async () => {
    const { runs, pushes, told, state } = setup();
    const first = runs.push();
    await runs.push();
    expect(pushes).toHaveLength(1);
    expect(state.get().isSyncing).toBe(true);
    pushes[0].answer.resolve(done);
    await first;
    expect(told).toEqual(['success: Bookmarks pushed to GitHub']);
    expect(state.get().isSyncing).toBe(false);
  });

  it('sends pushes one after the other in order, each with the list as it was when it began', async () => {
    const { runs, pushes, setLibrary } = setup();
    const first = runs.push();
    pushes[0].answer.resolve(done);
    await first;
    setLibrary([mark('c')]);
    const second = runs.push();
    pushes[1].answer.resolve(done);
    await second;
    expect(pushes.map((p) => ids(p.list))).toEqual([['a', 'b'], ['c']]);
  });

  it('drops a timed push that falls due during a push by hand, and does not try it again', async () => {
    const { runs, pushes, told, steps, target } = setup();
    const byHand = runs.push();
    await runs.pushTimed([mark('timed')], target);
    pushes[0].answer.resolve(done);
    await byHand;
    await settle();
    expect(pushes.map((p) => ids(p.list))).toEqual([['a', 'b']]);
    expect(told).toEqual(['success: Bookmarks pushed to GitHub']);
    expect(steps).toEqual(['recorded pushed a,b']);
  });

  it.each<[string, (s: ReturnType<typeof setup>) => Promise<unknown>]>([
    ['a push by hand during a timed push', (s) => s.runs.push()],
    ['a pull during a timed push', (s) => s.runs.pull()],
  ])('ends %s at once, reading and sending nothing', async (_name, second) => {
    const s = setup();
    const timed = s.runs.pushTimed([mark('timed')], s.target);
    expect((await second(s)) ?? null).toBeNull();
    expect(s.pushes).toHaveLength(1);
    expect(s.pulls).toHaveLength(0);
    s.pushes[0].answer.resolve(done);
    await timed;
    expect(s.told).toEqual(['success: Auto-synced to GitHub']);
  });

  it('gives null for a pull while a push runs, and the library stays', async () => {
    const { runs, pushes, pulls, steps, told } = setup();
    const push = runs.push();
    expect(await runs.pull()).toBeNull();
    expect(pulls).toHaveLength(0);
    pushes[0].answer.resolve(done);
    await push;
    expect(steps).toEqual(['recorded pushed a,b']);
    expect(told).toEqual(['success: Bookmarks pushed to GitHub']);
  });

  it('ends a push while a pull runs, and is free again once the pull failed', async () => {
    const { runs, pushes, pulls, state } = setup();
    const pull = runs.pull();
    await runs.push();
    expect(pushes).toHaveLength(0);
    pulls[0].reject(new Error('Not Found'));
    expect(await pull).toBeNull();
    expect(state.get()).toMatchObject({ isSyncing: false, syncError: 'Not Found' });
    void runs.push();
    expect(pushes).toHaveLength(1);
    expect(state.get()).toMatchObject({ isSyncing: true, syncError: null });
  });

  it('is free again after a push whose call itself failed', async () => {
    const { runs, pushes } = setup();
    const first = runs.push();
    pushes[0].answer.reject(new Error('no text'));
    await first;
    void runs.push();
    expect(pushes).toHaveLength(2);
  });
});

describe('one push path', () => {
  const refused: PushResult = { success: false, message: 'sha does not match' };
  it.each<[string, PushKind, (answer: Held<PushResult>) => void, string[], string | null, boolean, string[]]>([
    ['by hand, done', 'byHand', (a) => a.resolve(done), ['success: Bookmarks pushed to GitHub'], null, true, ['recorded pushed x']],
    ['by hand, refused', 'byHand', (a) => a.resolve(refused), ['error: Push failed: sha does not match'], 'sha does not match', false, []],
    ['by hand, failed before any request', 'byHand', (a) => a.reject(new TypeError('lone surrogate')), ['error: Push failed unexpectedly'], 'Push failed unexpectedly', false, []],
    ['timed, done', 'timed', (a) => a.resolve(done), ['success: Auto-synced to GitHub'], null, true, []],
    ['timed, refused', 'timed', (a) => a.resolve(refused), ['error: Auto-sync failed: sha does not match'], 'sha does not match', false, []],
    ['timed, failed before any request', 'timed', (a) => a.reject(new TypeError('lone surrogate')), [], 'Auto-sync failed unexpectedly', false, []],
  ])('%s', async (_name, kind, answer, told, syncError, synced, steps) => {
    const s = setup();
    s.setLibrary([mark('x')]);
    s.state.update({ syncError: 'an earlier failure' });
    const run = kind === 'byHand' ? s.runs.push() : s.runs.pushTimed([mark('x')], s.target);
    expect(s.state.get()).toMatchObject({ isSyncing: true, syncError: null, lastSyncedAt: null });
    await settle();
    expect(s.told).toEqual([]);
    answer(s.pushes[0].answer);
    await run;
    expect(s.told).toEqual(told);
    expect(s.state.get()).toMatchObject({ isSyncing: false, syncError });
    // A push that was not answered as done announces nothing and marks nothing synced.
    expect(s.state.get().lastSyncedAt !== null).toBe(synced);
    expect(window.localStorage.getItem(LASTSYNC_KEY)).toBe(s.state.get().lastSyncedAt);
    expect(s.steps).toEqual(steps);
  });

  it('sends a timed push to the repository it was timed for', async () => {
    const s = setup();
    s.state.update({ selectedRepo: OTHER });
    void s.runs.pushTimed([mark('t')], s.target);
    expect(s.pushes.map((p) => [p.repo, ids(p.list)])).toEqual([['links', ['t']]]);
  });

  it.each([
    ['a disconnect', START_FIELDS],
    ['another repository chosen', { selectedRepo: OTHER }],
    ['the same repository chosen again', { selectedRepo: { ...REPO } }],
  ])('marks nothing synced for a push that answers after %s', async (_name, change) => {
    const s = setup();
    const push = s.runs.push();
    s.state.update(change);
    s.pushes[0].answer.resolve(done);
    await push;
    expect(s.state.get().lastSyncedAt).toBeNull();
    expect(window.localStorage.getItem(LASTSYNC_KEY)).toBeNull();
  });

  it.each([
    ['without a token', { token: null }],
    ['without a repository', { selectedRepo: null }],
  ])('asks to connect first %s, for a push and a pull, sending nothing', async (_name, change) => {
    const s = setup();
    s.state.update(change);
    await s.runs.push();
    expect(await s.runs.pull()).toBeNull();
    expect(s.pushes).toHaveLength(0);
    expect(s.pulls).toHaveLength(0);
    expect(s.told).toEqual(['error: Please connect GitHub and select a repository first', 'error: Please connect GitHub and select a repository first']);
    expect(s.state.get().isSyncing).toBe(false);
  });
});

describe('pull', () => {
  it('records the pulled list before it replaces the library, then marks it synced and tells once saved', async () => {
    const s = setup();
    const pull = s.runs.pull();
    s.pulls[0].resolve([mark('p1'), mark('p2')]);
    expect(ids((await pull)!)).toEqual(['p1', 'p2']);
    expect(s.steps).toEqual(['recorded pulled p1,p2', 'replaced by p1,p2']);
    expect(s.told).toEqual(['once saved: Pulled 2 bookmarks from GitHub']);
    expect(s.state.get()).toMatchObject({ isSyncing: false, syncError: null });
    expect(s.state.get().lastSyncedAt).not.toBeNull();
  });

  it('tells once how many folder paths of the pulled file were cut to the depth the library keeps', async () => {
    const s = setup();
    const pull = s.runs.pull();
    const deep = Array.from({ length: 150 }, (_, i) => `L${i}`).join('/');
    const cut = [deep, deep].map((folder) => ({ ...mark('p'), folder: s.pulls[0].cuts.within(folder) }));
    s.pulls[0].resolve(cut);
    await pull;
    expect(s.told).toEqual(['once saved: Pulled 2 bookmarks from GitHub', 'info: 2 folder paths were deeper than 100 levels and cut to 100']);
  });

  it.each<[string, (held: Held<Bookmark[] | null>) => void, string[], string | null]>([
    ['no file', (h) => h.resolve(null), ['info: No bookmarks.json found in the repository'], null],
    ['a failed read', (h) => h.reject(new Error('Bad credentials')), ['error: Pull failed: Bad credentials'], 'Bad credentials'],
    ['a failure without text', (h) => h.reject(new Error('')), ['error: Pull failed: Pull failed unexpectedly'], 'Pull failed unexpectedly'],
  ])('leaves the library alone after %s', async (_name, answer, told, syncError) => {
    const s = setup();
    const pull = s.runs.pull();
    answer(s.pulls[0]);
    expect(await pull).toBeNull();
    expect(s.steps).toEqual([]);
    expect(s.told).toEqual(told);
    expect(s.state.get()).toMatchObject({ isSyncing: false, syncError, lastSyncedAt: null });
  });
});
