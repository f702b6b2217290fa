import { describe, expect, it } from 'vitest';
import { faviconUrl, faviconUrlCache, faviconUrlFromHostname } from './favicon-url';
import { generateId } from './generate-id';
import { parseAddDate } from './parse-add-date';

const FALLBACK = '2020-01-01T00:00:00.000Z';

describe('parseAddDate', () => {
  it.each([
    [undefined, FALLBACK],
    [null, FALLBACK],
    ['', FALLBACK],
    ['0', FALLBACK],
    ['-5', FALLBACK],
    ['abc', FALLBACK],
    ['9'.repeat(400), FALLBACK],
    ['8640000000001', FALLBACK],
    ['1616337559000000', FALLBACK],
    ['1616337559', '2021-03-21T14:39:19.000Z'],
    ['  +1616337559', '2021-03-21T14:39:19.000Z'],
    ['1616337559abc', '2021-03-21T14:39:19.000Z'],
    ['1616337559.9', '2021-03-21T14:39:19.000Z'],
    ['1e3', '1970-01-01T00:00:01.000Z'],
    ['1616337559000', '+053189-09-12T15:16:40.000Z'],
    ['8640000000000', '+275760-09-13T00:00:00.000Z'],
  ])('%j gives %s', (value, expected) => {
    expect(parseAddDate(value, FALLBACK)).toBe(expected);
  });
});

describe('generateId', () => {
  it('draws lower-case base-36 ids of about 21 characters', () => {
    const ids = Array.from({ length: 1000 }, generateId);
    expect(new Set(ids).size).toBe(1000);
    for (const id of ids) expect(id).toMatch(/^[0-9a-z]{14,26}$/);
  });
});

describe('favicon addresses', () => {
  it.each([
    ['https://Example.com/path', 'Example.com'],
    ['http://u:p@host.test:81?q#f', 'u:p@host.test:81'],
    ['https://host.test#x', 'host.test'],
  ])('file import of %s uses the authority %s as written', (address, host) => {
    expect(faviconUrl(address)).toBe(`https://www.google.com/s2/favicons?domain=${host}&sz=32`);
    expect(faviconUrlCache.get(host)).toBe(faviconUrl(address));
  });

  it.each(['http:no-slashes', 'https:///path', 'HTTPS://x.test/', 'ftp://x.test/'])('file import of %s has none', (address) => {
    expect(faviconUrl(address)).toBe('');
  });

  it.each([
    ['https://User:pw@Example.COM:8443/a', 'example.com'],
    ['http://bücher.example/', 'xn--bcher-kva.example'],
    ['http://[::1]:8080/', '[::1]'],
  ])('pasted %s uses the host name %s', (address, host) => {
    expect(faviconUrlFromHostname(address)).toBe(`https://www.google.com/s2/favicons?domain=${host}&sz=32`);
  });

  it('pasted address that does not parse has none', () => {
    expect(faviconUrlFromHostname('http://exa mple/')).toBe('');
  });
});
