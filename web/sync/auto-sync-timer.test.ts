import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bookmark } from '../store';
import { AUTO_SYNC_DELAY_MS } from './auto-sync-check';
import { createAutoSyncTimer, listSnapshot, type AutoSyncNow } from './auto-sync-timer';
import type { RepoRef } from './github-records';

const REPO: RepoRef = { owner: 'octo', name: 'links', fullName: 'octo/links' };
const OTHER: RepoRef = { owner: 'octo', name: 'other', fullName: 'octo/other' };
const mark = (id: string, extra: Partial<Bookmark> = {}): Bookmark => ({
  id,
  title: id,
  url: `https://${id}.example/`,
  folder: '',
  tags: [],
  addedAt: '2026-01-01T00:00:00.000Z',
  favicon: '',
  ...extra,
});
const ids = (list: readonly Bookmark[]) => list.map((b) => b.id);

function setup(list: Bookmark[] = [mark('a')]) {
  const now: AutoSyncNow = { enabled: true, target: { token: 'good-token', repo: REPO }, list };
  const pushed: { ids: string[]; repo: string }[] = [];
  // Paints come when the test says so.
  const paints = new Set<() => void>();
  const timer = createAutoSyncTimer({
    read: () => now,
    push: (pushedList, target) => pushed.push({ ids: ids(pushedList), repo: target.repo.name }),
    afterPaint: (task) => {
      paints.add(task);
      return () => paints.delete(task);
    },
  });
  const paint = () => {
    const tasks = [...paints];
    paints.clear();
    for (const task of tasks) task();
  };
  /** A change, checked once painted. */
  const change = (next: Partial<AutoSyncNow>) => {
    Object.assign(now, next);
    timer.checkAfterPaint();
    paint();
  };
  // The first check of a run records the list as it is and pushes nothing.
  change({});
  return { now, timer, pushed, paint, change };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the auto-sync timer', () => {
  it('pushes once, 30 s after the last of changes 10 s apart, the list and target of that last check', () => {
    const { change, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    vi.advanceTimersByTime(10_000);
    change({ list: [mark('a'), mark('b'), mark('c')] });
    vi.advanceTimersByTime(AUTO_SYNC_DELAY_MS - 1);
    expect(pushed).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(pushed).toEqual([{ ids: ['a', 'b', 'c'], repo: 'links' }]);
    vi.advanceTimersByTime(10 * AUTO_SYNC_DELAY_MS);
    expect(pushed).toHaveLength(1);
  });

  it('sends a waiting push to a repository chosen meanwhile, 30 s after the choice', () => {
    const { change, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    vi.advanceTimersByTime(20_000);
    change({ target: { token: 'good-token', repo: OTHER } });
    vi.advanceTimersByTime(AUTO_SYNC_DELAY_MS - 1);
    expect(pushed).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(pushed).toEqual([{ ids: ['a', 'b'], repo: 'other' }]);
  });

  it('takes the list as it is when the check runs, not when the change was made', () => {
    const { now, timer, paint, pushed } = setup();
    timer.checkAfterPaint();
    now.list = [mark('late')];
    paint();
    vi.advanceTimersByTime(AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([{ ids: ['late'], repo: 'links' }]);
  });

  it.each<[string, Partial<AutoSyncNow>]>([
    ['automatic sync turned off', { enabled: false }],
    ['the account gone', { target: null }],
    ['the library emptied', { list: [] }],
  ])('cancels a waiting push once %s', (_name, next) => {
    const { change, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    change(next);
    vi.advanceTimersByTime(10 * AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([]);
  });

  it('stops: no check that was waiting runs, and no timed push falls due', () => {
    const { change, timer, now, paint, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    now.list = [mark('c')];
    timer.checkAfterPaint();
    timer.stop();
    paint();
    vi.advanceTimersByTime(10 * AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([]);
  });
});

describe('the pushed and pulled text', () => {
  it.each<[string, Bookmark[]]>([
    ['an empty list', []],
    ['letters outside ASCII and emoji', [mark('n1', { title: 'Café “Ünïcode” — 東京 🚇', folder: 'Lecture / Français', tags: ['ü'] })]],
    ['a lone surrogate and control characters', [mark('s', { title: 'half \ud83d and \u0001 tab\t' })]],
    ['members left out and members the record carries besides', [{ ...mark('x', { isOrganized: true }), note: 'kept' } as Bookmark, { ...mark('y'), favicon: undefined } as unknown as Bookmark]],
  ])('is the compact JSON of the list, for %s', (_name, list) => {
    expect(listSnapshot(list)).toBe(JSON.stringify(list));
  });

  it('is the one a check compares: a list pushed by hand is not pushed again by the timer, a copy of it neither', () => {
    const { change, timer, pushed } = setup();
    const list = [mark('a'), mark('b', { title: 'Ünï 🚇' })];
    timer.recordPushed(list);
    change({ list });
    change({ list: list.map((b) => ({ ...b })) });
    vi.advanceTimersByTime(10 * AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([]);
  });

  it('a push by hand does not cancel a push already timed', () => {
    const { change, timer, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    timer.recordPushed([mark('a'), mark('b')]);
    vi.advanceTimersByTime(AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([{ ids: ['a', 'b'], repo: 'links' }]);
  });

  it('a pull drops the checks of the list it replaces and the push timed for it; its own check pushes nothing', () => {
    const { now, change, timer, paint, pushed } = setup();
    change({ list: [mark('a'), mark('b')] });
    // A change whose check waits for a frame that comes only after the pull.
    now.list = [mark('a'), mark('b'), mark('c')];
    timer.checkAfterPaint();
    const pulledList = [mark('p1'), mark('p2')];
    timer.recordPulled(pulledList);
    paint();
    change({ list: pulledList.map((b) => ({ ...b })) });
    vi.advanceTimersByTime(10 * AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([]);
    change({ list: [...pulledList, mark('d')] });
    vi.advanceTimersByTime(AUTO_SYNC_DELAY_MS);
    expect(pushed).toEqual([{ ids: ['p1', 'p2', 'd'], repo: 'links' }]);
  });
});
