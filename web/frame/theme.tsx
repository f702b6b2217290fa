import { createContext, useContext, useLayoutEffect, useState, type ReactNode } from 'react';
import { themeClassFor, themeStorageKey, type Theme } from './theme-class';

export { appDefaultTheme, themeStorageKey, type Theme } from './theme-class';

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

  // Before the frame is painted: a change of theme never shows the old colours once more.
  useLayoutEffect(() => {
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
