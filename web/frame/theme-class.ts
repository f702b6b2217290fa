export type Theme = 'light' | 'dark' | 'system';

export const themeStorageKey = 'quillon-ui-theme';

/** The application root's theme while nothing is stored. */
export const appDefaultTheme: Theme = 'dark';

/** The class that the html element carries for a theme; "system" is resolved once, here. */
export function themeClassFor(theme: Theme, prefersDark: () => boolean): 'light' | 'dark' {
  if (theme === 'system') return prefersDark() ? 'dark' : 'light';
  return theme === 'dark' ? 'dark' : 'light';
}

/**
 * Puts the stored theme's class on the html element, as the theme provider will, before the
 * page's first paint. The page document carries it as an inline script made from its source
 * text, so it must stay self-contained: no imports, nothing from outside its body.
 */
export function applyStoredThemeClass(storageKey: string, defaultTheme: string): void {
  let theme: string | null = null;
  try {
    theme = localStorage.getItem(storageKey);
  } catch {
    // A blocked storage leaves the default.
  }
  theme = theme || defaultTheme;
  const dark = theme === 'system' ? window.matchMedia('(prefers-color-scheme: dark)').matches : theme === 'dark';
  document.documentElement.classList.add(dark ? 'dark' : 'light');
}
