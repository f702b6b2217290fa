import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';

export type Theme = 'light' | 'dark' | 'system';

export const themeStorageKey = 'quillon-ui-theme';

interface ThemeValue {
  theme: Theme;
  setTheme(theme: Theme): void;
}

const outsideProvider: ThemeValue = { theme: 'system', setTheme: () => {} };

const ThemeContext = createContext<ThemeValue>(outsideProvider);

function readStoredTheme(storageKey: string, fallback: Theme): Theme {
  try {
    return (localStorage.getItem(storageKey) || fallback) as Theme;
  } catch {
    return fallback;
  }
}

/** The class that the html element carries for a theme; "system" is resolved once, here. */
export function themeClassFor(theme: Theme, prefersDark: () => boolean): 'light' | 'dark' {
  if (theme === 'system') return prefersDark() ? 'dark' : 'light';
  return theme === 'dark' ? 'dark' : 'light';
}

export function ThemeProvider({
  children,
  defaultTheme = 'system',
  storageKey = themeStorageKey,
}: {
  children: ReactNode;
  defaultTheme?: Theme;
  storageKey?: string;
}) {
  const [theme, setThemeState] = useState<Theme>(() => readStoredTheme(storageKey, defaultTheme));

  useEffect(() => {
    const root = document.documentElement;
    root.classList.remove('light', 'dark');
    root.classList.add(themeClassFor(theme, () => window.matchMedia('(prefers-color-scheme: dark)').matches));
  }, [theme]);

  const setTheme = (next: Theme) => {
    try {
      localStorage.setItem(storageKey, next);
    } catch {
      // A full or blocked storage only costs the choice across restarts.
    }
    setThemeState(next);
  };

  return <ThemeContext.Provider value={{ theme, setTheme }}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeValue {
  return useContext(ThemeContext);
}
