import { beforeEach, describe, expect, it } from 'vitest';
import { appDefaultTheme, applyStoredThemeClass, themeClassFor, themeStorageKey, type Theme } from './theme-class';
import { stubMatchMedia } from '../../tests/web-support/match-media-stub';

describe('the theme class put on the root before the first paint', () => {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.className = '';
  });

  it.each<[string | null, boolean, 'light' | 'dark']>([
    [null, false, 'dark'],
    ['', false, 'dark'],
    ['dark', false, 'dark'],
    ['light', true, 'light'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
  ])('stored %j with a dark preference %s gives "%s", as the provider does', (stored, prefersDark, expected) => {
    stubMatchMedia(prefersDark);
    if (stored !== null) localStorage.setItem(themeStorageKey, stored);
    applyStoredThemeClass(themeStorageKey, appDefaultTheme);
    expect(document.documentElement.className).toBe(expected);
    expect(themeClassFor((stored || appDefaultTheme) as Theme, () => prefersDark)).toBe(expected);
  });

  it('runs as its own source text, with nothing from outside it', () => {
    stubMatchMedia(false);
    localStorage.setItem(themeStorageKey, 'light');
    new Function(`(${applyStoredThemeClass.toString()})(${JSON.stringify(themeStorageKey)}, "dark");`)();
    expect(document.documentElement.className).toBe('light');
  });
});
