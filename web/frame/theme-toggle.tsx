import { MoonIcon, SunIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { frameTexts } from './frame-texts';
import type { Theme } from './theme';

/** Shows a sun only while the chosen theme is "dark"; "system" always shows the moon. */
export function ThemeToggle({ theme, setTheme }: { theme: Theme; setTheme(theme: Theme): void }) {
  return (
    <Button
      variant="ghost"
      size="icon-lg"
      aria-label={frameTexts.toggleTheme}
      onClick={() => setTheme(theme === 'dark' ? 'light' : 'dark')}
    >
      {theme === 'dark' ? <SunIcon className="size-5" /> : <MoonIcon className="size-5" />}
    </Button>
  );
}
