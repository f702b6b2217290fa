import { BookmarkIcon, FolderOpenIcon, SettingsIcon, UploadIcon, type LucideIcon } from 'lucide-react';
import type { RoutePath } from '../route-path';

export interface NavigationItem {
  url: RoutePath;
  title: string;
  icon?: LucideIcon;
}

export const navigationItems: NavigationItem[] = [
  { url: '/', title: 'Bookmarks', icon: BookmarkIcon },
  { url: '/folders', title: 'Folders', icon: FolderOpenIcon },
  { url: '/import', title: 'Import', icon: UploadIcon },
  { url: '/settings', title: 'Settings', icon: SettingsIcon },
];
