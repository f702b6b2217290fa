export const sidebarCookieName = 'sidebar_state';
export const sidebarCookieMaxAge = 60 * 60 * 24 * 7;
export const sidebarWidth = '12rem';
export const sidebarWidthMobile = '18rem';
export const sidebarWidthIcon = '2rem';
export const sidebarKeyboardShortcut = 'b';
export const narrowViewportBreakpoint = 768;

export const sidebarOutsideProvider = 'useSidebar must be used within a SidebarProvider.';

/** The cookie written on every change of the open state; nothing reads it back. */
export function sidebarCookie(open: boolean): string {
  return `${sidebarCookieName}=${open}; path=/; max-age=${sidebarCookieMaxAge}`;
}

/** Exactly "b" with Ctrl or Meta: Shift (key "B") does not count. */
export function isSidebarShortcut(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey'>): boolean {
  return event.key === sidebarKeyboardShortcut && (event.ctrlKey || event.metaKey);
}
