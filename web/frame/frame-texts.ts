// Every text the frame shows, in one place.
export const frameTexts = {
  toggleSidebar: 'Toggle Sidebar',
  mobileSidebarTitle: 'Sidebar',
  mobileSidebarDescription: 'Displays the mobile sidebar.',
  toggleTheme: 'Toggle theme',
  organizing: 'AI Organizing...',
  loadingLibrary: 'Loading your library...',
  clearButton: 'Clear Bookmarks',
  clearButtonTitle: 'Clear all bookmarks',
  clearTitle: 'Are you absolutely sure?',
  clearDescription: (count: number) =>
    `This will permanently delete all ${count} bookmarks. This action cannot be undone.`,
  clearCancel: 'Cancel',
  clearConfirm: 'Clear All',
  cleared: 'All bookmarks cleared',
  stats: 'Stats',
  links: 'links',
  folders: 'folders',
  tags: 'tags',
  version: 'v0.1.8',
  productName: 'Quillon',
} as const;
