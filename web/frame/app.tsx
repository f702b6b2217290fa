import { useState, type ReactNode } from 'react';
import { TooltipProvider } from '../controls/tooltip';
import { BookmarkProvider } from '../store';
import { PageFrame } from './page-frame';
import { RenderFailureBoundary } from './render-failure-boundary';
import type { Navigate, RoutePath } from './route-path';
import { initialRoute, routeFor } from './routes';
import { GitHubSyncProvider } from '../sync/github-sync-provider';
import { themeStorageKey, ThemeProvider } from './theme';
import { ToastRegion } from './toast-region';

export function App() {
  // Held in memory only: every start and reload opens the Bookmarks page.
  const [route, setRoute] = useState<string>(initialRoute);
  const onNavigate: Navigate = setRoute as (route: RoutePath) => void;
  const { title, render } = routeFor(route);
  return (
    <ThemeProvider defaultTheme="dark" storageKey={themeStorageKey}>
      {/* Outside the store: a frame that fails to draw takes the store down, which writes what waits. */}
      <RenderFailureBoundary>
        <BookmarkProvider>
          <TooltipProvider>
            <GitHubSyncProvider>
              <PageFrame pageTitle={title} onNavigate={onNavigate}>
                <RoutedPage key={route}>
                  {/* A page that fails to draw leaves the sidebar and the store working. */}
                  <RenderFailureBoundary>{render(onNavigate)}</RenderFailureBoundary>
                </RoutedPage>
              </PageFrame>
            </GitHubSyncProvider>
          </TooltipProvider>
        </BookmarkProvider>
      </RenderFailureBoundary>
      <ToastRegion />
    </ThemeProvider>
  );
}

// Keyed by the route so that leaving a page takes it down and the next one starts fresh.
function RoutedPage({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
