import { describe, expect, it } from 'vitest';
import { containsNeedle } from './search-needle';

describe('containsNeedle', () => {
  it.each<[string, string, string]>([
    ['any case in the text', 'git', 'My GitHub'],
    ['blanks kept', 'git ', 'Git hub'],
    ['signs of regular expressions taken as text', 'c++ (a)', 'Learn C++ (A) now'],
    ['a slash and a dash', 'a/b-c', 'x A/B-C y'],
    ['the Kelvin sign as k', 'kit', '\u212aIT'],
    ['the dotted capital I as i at the end', 'ali', 'ALİ'],
    ['a needle beyond ASCII', 'über', 'ÜBER alles'],
    ['a non-ASCII letter around an ASCII needle', 'ber', 'ÜBER'],
  ])('%s', (_, needle, text) => {
    expect(text.toLowerCase().includes(needle)).toBe(true);
    expect(containsNeedle(needle)(text)).toBe(true);
  });

  it.each<[string, string, string]>([
    ['other letters', 'git', 'gut'],
    ['a dot taken as a dot', 'a.c', 'abc'],
    ['the dotted capital I not inside a match', 'lix', 'LİX'],
    ['no blank where the needle has one', 'git ', 'github'],
    ['the long s is no s', 's', '\u017f'],
  ])('%s: no match', (_, needle, text) => {
    expect(text.toLowerCase().includes(needle)).toBe(false);
    expect(containsNeedle(needle)(text)).toBe(false);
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
