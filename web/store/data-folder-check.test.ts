import { afterEach, describe, expect, it, vi } from 'vitest';
import { dataFolderProblem, itemDigest, STORAGE_CHECK_ENDPOINT } from './data-folder-check';

afterEach(() => {
  delete window.__QUILLON__;
  vi.unstubAllGlobals();
  localStorage.clear();
});

/** The program, answering each check posted to it with the next reply (a problem, or a status). */
function answering(...replies: (string | number)[]) {
  window.__QUILLON__ = { invoke: vi.fn() };
  const post = vi.fn(async (_address: string, _init: RequestInit) => {
    const reply = replies.shift() ?? '';
    return typeof reply === 'number' ? new Response('', { status: reply }) : Response.json({ problem: reply });
  });
  vi.stubGlobal('fetch', post);
  return post;
}

const sent = (post: ReturnType<typeof answering>, call = 0) => JSON.parse(String(post.mock.calls[call][1].body));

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
    expect(post).toHaveBeenCalledWith(STORAGE_CHECK_ENDPOINT, expect.objectContaining({ method: 'POST' }));
    expect(sent(post)).toEqual({ items: { 'quillon-bookmarks': await itemDigest('\u00e9\u20acx'), 'quillon-folders': null } });
  });

  it.each(['full', 'unwritable', 'unkept'])('passes on "%s"', async (problem) => {
    answering(problem);
    expect(await dataFolderProblem()).toBe(problem);
  });

  it('asks again when the lists changed while the engine was waited for', async () => {
    const post = answering('');
    post.mockImplementationOnce(async () => {
      localStorage.setItem('quillon-folders', '["F"]');
      return Response.json({ problem: 'unkept' });
    });
    expect(await dataFolderProblem()).toBe('');
    expect(post).toHaveBeenCalledTimes(2);
    expect(sent(post, 1).items['quillon-folders']).toEqual(await itemDigest('["F"]'));
  });

  it('finds nothing to ask without the program, or when the check is refused or fails', async () => {
    const unasked = vi.fn();
    vi.stubGlobal('fetch', unasked);
    expect(await dataFolderProblem()).toBe('');
    expect(unasked).not.toHaveBeenCalled();
    answering(403);
    expect(await dataFolderProblem()).toBe('');
    answering();
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('refused')));
    expect(await dataFolderProblem()).toBe('');
  });
});
