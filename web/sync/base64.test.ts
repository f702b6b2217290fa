/// <reference types="node" />
import { describe, expect, it } from 'vitest';
import { base64ToBytes, tableBase64 } from './base64';
import { utf8Bytes } from './repo-file';

const sample = (n: number) => Uint8Array.from({ length: n }, (_, i) => (i * 151 + 7) & 255);

describe('base64', () => {
  it.each([0, 1, 2, 3, 4, 5, 256, 1000])('encodes and decodes %i bytes as the standard form', (n) => {
    const bytes = sample(n);
    const text = tableBase64(bytes);
    expect(text).toBe(Buffer.from(bytes).toString('base64'));
    expect(base64ToBytes(text.replace(/.{60}/g, '$&\n'))).toEqual(bytes);
  });

  it.each(['abcde', 'ab$d', 'a==='])('refuses %j', (text) => {
    expect(() => base64ToBytes(text)).toThrow();
  });
});

describe('utf8Bytes', () => {
  it.each([
    ['empty', ''],
    ['ASCII', 'plain text'.repeat(50)],
    ['mostly ASCII', 'Café “guide” ' + 'a'.repeat(200)],
    ['more bytes than the first buffer holds', '東京🚇'.repeat(500)],
    ['an emoji at the edge of the first buffer', 'a'.repeat(17) + '🚇'.repeat(3)],
  ])('%s', (_name, text) => {
    expect([...utf8Bytes(text)]).toEqual([...Buffer.from(text, 'utf8')]);
  });
});
