import type { ReactNode } from 'react';
import { BookmarksPage } from '../bookmarks/bookmarks-page';
import { FolderTreePage } from '../folder-tree/folder-tree-page';
import { ImportPage } from '../import-export/import-page';
import { SettingsPage } from '../settings/settings-page';
import type { Navigate, RoutePath } from './route-path';

export const initialRoute: RoutePath = '/';

interface Route {
  title: string;
  render(onNavigate: Navigate): ReactNode;
}

export const routes: Record<RoutePath, Route> = {
  '/': { title: 'Bookmarks', render: (onNavigate) => <BookmarksPage onNavigate={onNavigate} /> },
  '/folders': { title: 'Folder Tree', render: (onNavigate) => <FolderTreePage onNavigate={onNavigate} /> },
  '/import': { title: 'Import', render: (onNavigate) => <ImportPage onNavigate={onNavigate} /> },
  '/settings': { title: 'Settings', render: () => <SettingsPage /> },
};

/** Any text that is not a known route shows the Bookmarks page. */
export function routeFor(path: string): Route {
  return Object.hasOwn(routes, path) ? routes[path as RoutePath] : routes['/'];
}
