import { afterEach, describe, expect, it, vi } from 'vitest';
import { CHECK_ATTEMPTS, dataFolderProblem, itemDigest, STORAGE_CHECK_ENDPOINT } from './data-folder-check';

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

  it('finds nothing to ask without the program, or where no program takes checks', async () => {
    const unasked = vi.fn();
    vi.stubGlobal('fetch', unasked);
    expect(await dataFolderProblem()).toBe('');
    expect(unasked).not.toHaveBeenCalled();
    answering();
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('no such scheme')));
    expect(await dataFolderProblem()).toBe('');
  });

  it.each<[string, string | number]>([
    ['a check the program is too busy to make', 503],
    ['an answer it does not know', 'maybe'],
  ])('asks again after %s and takes the answer that comes', async (_, first) => {
    const post = answering(first, first, '');
    const pauses: number[] = [];
    expect(await dataFolderProblem(undefined, async (ms) => void pauses.push(ms))).toBe('');
    expect(post).toHaveBeenCalledTimes(3);
    expect(pauses).toHaveLength(2);
  });

  it('never takes a check that cannot be made for one that found the changes kept', async () => {
    const post = answering(...Array<number>(CHECK_ATTEMPTS).fill(503));
    const pauses: number[] = [];
    expect(await dataFolderProblem(undefined, async (ms) => void pauses.push(ms))).toBe('unkept');
    expect(post).toHaveBeenCalledTimes(CHECK_ATTEMPTS);
    // About as long as the program waits for the engine, in all.
    expect(pauses.reduce((a, b) => a + b, 0)).toBeGreaterThanOrEqual(30_000);
  });
});
