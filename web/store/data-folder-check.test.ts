import { afterEach, describe, expect, it, vi } from 'vitest';
import { CHECK_ATTEMPTS, dataFolderProblem, itemDigest } from './data-folder-check';

afterEach(() => {
  delete window.webkit;
  localStorage.clear();
});

function answering(...problems: unknown[]) {
  const postMessage = vi.fn(async () => ({ problem: problems.shift() ?? '' }));
  window.webkit = { messageHandlers: { quillonStorage: { postMessage } } };
  return postMessage;
}

describe('the data folder check', () => {
  it('digests a value as the engine keeps it, in UTF-16 units', async () => {
    expect(await itemDigest('\u00e9\u20acx')).toEqual({
      length: 3,
      sha256: '820b7e1d913326260180b7a61e66d316cf98bff283ba0ec460e2b05792c79f26',
    });
    expect(await itemDigest(null)).toBeNull();
  });

  it('names what the page holds of each list', async () => {
    localStorage.setItem('quillon-bookmarks', '\u00e9\u20acx');
    const post = answering('');
    expect(await dataFolderProblem()).toBe('');
    expect(post).toHaveBeenCalledWith({ items: { 'quillon-bookmarks': await itemDigest('\u00e9\u20acx'), 'quillon-folders': null } });
  });

  it.each(['full', 'unwritable', 'unkept'])('passes on "%s"', async (problem) => {
    answering(problem);
    expect(await dataFolderProblem()).toBe(problem);
  });

  it('asks again when the lists changed while the engine was waited for', async () => {
    const post = vi.fn(async () => {
      if (post.mock.calls.length === 1) localStorage.setItem('quillon-folders', '["F"]');
      return { problem: post.mock.calls.length === 1 ? 'unkept' : '' };
    });
    window.webkit = { messageHandlers: { quillonStorage: { postMessage: post } } };
    expect(await dataFolderProblem()).toBe('');
    expect(post).toHaveBeenCalledTimes(2);
  });

  it('finds nothing to ask without the program', async () => {
    expect(await dataFolderProblem()).toBe('');
  });

  const noAnswer = () => Promise.reject(new Error('nothing to check'));
  const emptyAnswer = async () => null;
  const unknownAnswer = async () => ({ problem: 'maybe' });

  it.each<[string, () => Promise<unknown>]>([
    ['a refused check', noAnswer],
    ['an empty answer', emptyAnswer],
    ['an answer it does not know', unknownAnswer],
  ])('asks again after %s and takes the answer that comes', async (_, first) => {
    const post = vi.fn(async (): Promise<unknown> => ({ problem: '' }));
    post.mockImplementationOnce(first).mockImplementationOnce(first);
    window.webkit = { messageHandlers: { quillonStorage: { postMessage: post } } };
    const pauses: number[] = [];
    expect(await dataFolderProblem(undefined, async (ms) => void pauses.push(ms))).toBe('');
    expect(post).toHaveBeenCalledTimes(3);
    expect(pauses).toHaveLength(2);
  });

  it('never takes a check that cannot be made for one that found the changes kept', async () => {
    const post = vi.fn(noAnswer);
    window.webkit = { messageHandlers: { quillonStorage: { postMessage: post } } };
    const pauses: number[] = [];
    expect(await dataFolderProblem(undefined, async (ms) => void pauses.push(ms))).toBe('unkept');
    expect(post).toHaveBeenCalledTimes(CHECK_ATTEMPTS);
    // About as long as the program waits for the engine, in all.
    expect(pauses.reduce((a, b) => a + b, 0)).toBeGreaterThanOrEqual(30_000);
  });
});
