import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchOutside, isRedirect } from './outside-request';
import { REDIRECT_REFUSED } from './outside-request-texts';

afterEach(() => vi.unstubAllGlobals());

describe('requests to outside services', () => {
  it.each([
    ['an opaque redirect (what the engine gives for any redirect)', { type: 'opaqueredirect', status: 0 }, true],
    ['a 301', { type: 'basic', status: 301 }, true],
    ['a 302', { type: 'cors', status: 302 }, true],
    ['a 307', { type: 'cors', status: 307 }, true],
    ['a 308', { type: 'cors', status: 308 }, true],
    ['a 304, which names no other place', { type: 'cors', status: 304 }, false],
    ['a 200', { type: 'cors', status: 200 }, false],
    ['a 404', { type: 'cors', status: 404 }, false],
  ] as const)('takes %s as a redirect: %s', (_, reply, redirect) => {
    expect(isRedirect(reply as Pick<Response, 'type' | 'status'>)).toBe(redirect);
  });

  it('asks the engine not to follow redirects and refuses the one it gives back', async () => {
    const opaque = { type: 'opaqueredirect', status: 0, ok: false } as Response;
    const send = vi.fn(async () => opaque);
    vi.stubGlobal('fetch', send);
    const init = { method: 'PUT', headers: { Authorization: 'token t' }, body: '{}' };
    await expect(fetchOutside('https://api.example.test/x', init)).rejects.toThrow(REDIRECT_REFUSED);
    expect(send).toHaveBeenCalledWith('https://api.example.test/x', { ...init, redirect: 'manual' });
  });

  it('hands any other reply back, refusals included', async () => {
    const refused = new Response('{"message":"Bad credentials"}', { status: 401 });
    vi.stubGlobal('fetch', async () => refused);
    expect(await fetchOutside('https://api.example.test/user', { method: 'GET' })).toBe(refused);
  });
});
