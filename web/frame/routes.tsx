import type { ReactNode } from 'react';
import { BookmarksPage } from '../bookmarks/bookmarks-page';
import { ImportPage } from '../import-export/import-page';
import { GitHubTab } from '../settings/github-tab';
import { PlaceholderPage } from './placeholder-page';

export type RoutePath = '/' | '/folders' | '/import' | '/settings';

export const initialRoute: RoutePath = '/';

export type Navigate = (route: RoutePath) => void;

interface Route {
  title: string;
  render(onNavigate: Navigate): ReactNode;
}

// Pages still to be built show a placeholder of their own title.
export const routes: Record<RoutePath, Route> = {
  '/': { title: 'Bookmarks', render: (onNavigate) => <BookmarksPage onNavigate={onNavigate} /> },
  '/folders': { title: 'Folder Tree', render: () => <PlaceholderPage title="Folder Tree" /> },
  '/import': { title: 'Import', render: (onNavigate) => <ImportPage onNavigate={onNavigate} /> },
  '/settings': { title: 'Settings', render: () => <GitHubTab /> },
};

/** Any text that is not a known route shows the Bookmarks page. */
export function routeFor(path: string): Route {
  return Object.hasOwn(routes, path) ? routes[path as RoutePath] : routes['/'];
}
