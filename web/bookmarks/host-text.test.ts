import { describe, expect, it } from 'vitest';
import { hostText } from './host-text';

describe('hostText', () => {
  it.each([
    ['https://www.Example.com/path', 'example.com'],
    ['https://docs.www.example.com/', 'docs.example.com'],
    ['https://wwwx.test/', 'wwwx.test'],
    ['https://münchen.de/', 'xn--mnchen-3ya.de'],
    ['http://127.0.0.1:8080/x', '127.0.0.1'],
    ['not a url', 'not a url'],
    ['www.example.com', 'www.example.com'],
    ['mailto:someone@example.com', ''],
    ['', ''],
  ])('%j shows %j', (url, host) => {
    expect(hostText(url)).toBe(host);
  });
});
