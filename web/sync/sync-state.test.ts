import { describe, expect, it } from 'vitest';
import { START_FIELDS, createSyncState, targetOf } from './sync-state';

const REPO = { owner: 'octo', name: 'links', fullName: 'octo/links' };

describe('the sync state', () => {
  it('gives a new value and tells its listeners only when a field takes a new value', () => {
    const state = createSyncState();
    let told = 0;
    const stop = state.subscribe(() => told++);
    const start = state.get();
    state.update({ token: null, isSyncing: false });
    expect(state.get()).toBe(start);
    state.update({ token: 't', isSyncing: true });
    expect(state.get()).toEqual({ ...START_FIELDS, token: 't', isSyncing: true });
    expect(told).toBe(1);
    // Another object naming the same repository is a new choice.
    state.update({ selectedRepo: REPO });
    state.update({ selectedRepo: { ...REPO } });
    expect(told).toBe(3);
    stop();
    state.update(START_FIELDS);
    expect(told).toBe(3);
    expect(state.get()).toEqual(START_FIELDS);
  });

  it.each([
    ['an account and a repository', { token: 't', selectedRepo: REPO }, { token: 't', repo: REPO }],
    ['no account', { token: null, selectedRepo: REPO }, null],
    ['no repository', { token: 't', selectedRepo: null }, null],
  ])('names a target only with %s', (_name, fields, target) => {
    expect(targetOf({ ...START_FIELDS, ...fields })).toEqual(target);
  });
});
