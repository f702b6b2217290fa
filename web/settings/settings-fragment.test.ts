import { describe, expect, it } from 'vitest';
import { tabFromFragment } from './settings-fragment';

describe('tabFromFragment', () => {
  it.each([
    ['#ai', 'ai'],
    ['#  AI ', 'ai'],
    ['#%20%20AI%20', 'ai'],
    ['#%E0%A4%A', undefined],
    ['GitHub', 'github'],
    ['#About', 'about'],
    ['#general', 'general'],
    ['', undefined],
    ['#', undefined],
    ['##ai', undefined],
    ['#github_token=abc', undefined],
    ['#constructor', undefined],
  ])('reads %j as %j', (fragment, tab) => {
    expect(tabFromFragment(fragment)).toBe(tab);
  });
});
