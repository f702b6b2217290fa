// The Settings tab travels in the address fragment, so a tab can be opened directly.

export const SETTINGS_TAB_IDS = ['general', 'ai', 'github', 'about'] as const;
export type SettingsTabId = (typeof SETTINGS_TAB_IDS)[number];

export function isSettingsTab(value: string): value is SettingsTabId {
  return (SETTINGS_TAB_IDS as readonly string[]).includes(value);
}

// The address keeps blanks of a fragment percent-encoded; the tab is read from the text they stand for.
function decoded(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

/** The tab a fragment names, or undefined when it names none. */
export function tabFromFragment(fragment: string): SettingsTabId | undefined {
  const bare = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  const text = decoded(bare).trim().toLowerCase();
  return isSettingsTab(text) ? text : undefined;
}

/** Sets the fragment as a new history entry, as pressing a tab does. */
export function showSettingsTab(id: SettingsTabId): void {
  window.location.hash = id;
}
