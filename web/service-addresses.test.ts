import { afterEach, describe, expect, it, vi } from 'vitest';
import { serviceUrl, TEST_SERVICE_ORIGIN_KEY } from './service-addresses';

const address = 'https://api.example.test/v1/chat?x=1';

describe('serviceUrl', () => {
  afterEach(() => {
    vi.unstubAllEnvs();
    localStorage.clear();
  });

  it('leaves every address alone outside the test-only build, whatever local storage says', () => {
    localStorage.setItem(TEST_SERVICE_ORIGIN_KEY, 'http://127.0.0.1:4000');
    expect(serviceUrl(address)).toBe(address);
  });

  it.each([
    ['no origin stored', null, address],
    ['a loopback origin', 'http://127.0.0.1:4000', 'http://127.0.0.1:4000/api.example.test/v1/chat?x=1'],
    ['another host', 'http://192.0.2.1:4000', address],
    ['a loopback origin with a path', 'http://127.0.0.1:4000/x', address],
  ])('in the test-only build: %s', (_, origin, expected) => {
    vi.stubEnv('MODE', 'e2e');
    if (origin !== null) localStorage.setItem(TEST_SERVICE_ORIGIN_KEY, origin);
    expect(serviceUrl(address)).toBe(expected);
  });
});
