import { useState, type ReactNode } from 'react';
import { TooltipProvider } from '../controls/tooltip';
import { BookmarkProvider } from '../store';
import { PageFrame } from './page-frame';
import { initialRoute, routeFor, type Navigate, type RoutePath } from './routes';
import { GitHubSyncProvider } from '../sync/github-sync-provider';
import { appDefaultTheme, themeStorageKey, ThemeProvider } from './theme';
import { ToastRegion } from './toast-region';

export function App() {
  // Held in memory only: every start and reload opens the Bookmarks page.
  const [route, setRoute] = useState<string>(initialRoute);
  const onNavigate: Navigate = setRoute as (route: RoutePath) => void;
  const { title, render } = routeFor(route);
  return (
    <ThemeProvider defaultTheme={appDefaultTheme} storageKey={themeStorageKey}>
      <BookmarkProvider>
        <TooltipProvider>
          <GitHubSyncProvider>
            <PageFrame pageTitle={title} onNavigate={onNavigate}>
              <RoutedPage key={route}>{render(onNavigate)}</RoutedPage>
            </PageFrame>
          </GitHubSyncProvider>
        </TooltipProvider>
      </BookmarkProvider>
      <ToastRegion />
    </ThemeProvider>
  );
}

// Keyed by the route so that leaving a page takes it down and the next one starts fresh.
function RoutedPage({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
