import { describe, expect, it } from 'vitest';
import { containsNeedle } from './search-needle';

describe('containsNeedle', () => {
  it.each<[string, string, string, boolean]>([
    ['any case in the text', 'git', 'My GitHub', true],
    ['blanks kept', 'git ', 'Git hub', true],
    ['signs of regular expressions taken as text', 'c++ (a)', 'Learn C++ (A) now', true],
    ['a slash and a dash', 'a/b-c', 'x A/B-C y', true],
    ['the Kelvin sign as k', 'kit', '\u212aIT', true],
    ['the dotted capital I as i at the end', 'ali', 'ALİ', true],
    ['a needle beyond ASCII', 'über', 'ÜBER alles', true],
    ['a non-ASCII letter around an ASCII needle', 'ber', 'ÜBER', true],
    ['other letters', 'git', 'gut', false],
    ['a dot taken as a dot', 'a.c', 'abc', false],
    ['the dotted capital I not inside a match', 'lix', 'LİX', false],
    ['no blank where the needle has one', 'git ', 'github', false],
    ['the long s is no s', 's', '\u017f', false],
  ])('%s', (_, needle, text, found) => {
    expect(text.toLowerCase().includes(needle)).toBe(found);
    expect(containsNeedle(needle)(text)).toBe(found);
  });
});

describe('containsNeedle against lower-casing', () => {
  it.each(['i', 'k', 's', 'ix', 'ki', 'a1'])('agrees for every character of the basic plane around "%s"', (needle) => {
    const matches = containsNeedle(needle);
    const differ: string[] = [];
    for (let code = 0x80; code <= 0xffff; code++) {
      if (code >= 0xd800 && code < 0xe000) continue;
      const c = String.fromCharCode(code);
      for (const text of [c, `${c}${needle.slice(1)}`, `${needle.slice(0, -1)}${c}`]) {
        if (matches(text) !== text.toLowerCase().includes(needle)) differ.push(text);
      }
    }
    expect(differ).toEqual([]);
  });
});
