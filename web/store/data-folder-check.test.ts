import { afterEach, describe, expect, it, vi } from 'vitest';
import { dataFolderProblem, itemDigest } from './data-folder-check';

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

  it('finds nothing to ask without the program, or when the check fails', async () => {
    expect(await dataFolderProblem()).toBe('');
    window.webkit = { messageHandlers: { quillonStorage: { postMessage: () => Promise.reject(new Error('nothing to check')) } } };
    expect(await dataFolderProblem()).toBe('');
  });
});
