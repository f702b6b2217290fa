import { act, render, renderHook, screen, waitFor } from '@testing-library/react';
import { beforeAll, describe, expect, it } from 'vitest';
import { App } from './app';
import { stubMatchMedia } from '../../tests/web-support/match-media-stub';
import { routeFor } from './routes';
import { useSidebar } from './sidebar/sidebar-provider';
import { isSidebarShortcut, sidebarCookie } from './sidebar/sidebar-constants';
import { useTheme } from './theme';
import { toast } from './toast';
import { ToastRegion } from './toast-region';

beforeAll(() => stubMatchMedia());

describe('route table', () => {
  it.each([
    ['/', 'Bookmarks'],
    ['/folders', 'Folder Tree'],
    ['/import', 'Import'],
    ['/settings', 'Settings'],
    ['/nowhere', 'Bookmarks'],
    ['', 'Bookmarks'],
    ['constructor', 'Bookmarks'],
  ])('%j is titled %s', (path, title) => {
    expect(routeFor(path).title).toBe(title);
  });
});

describe('accessors outside their providers', () => {
  it('useTheme yields "system" and a setter that changes nothing', () => {
    const { result } = renderHook(() => useTheme());
    expect(result.current.theme).toBe('system');
    act(() => result.current.setTheme('light'));
    expect(result.current.theme).toBe('system');
    expect(localStorage.getItem('quillon-ui-theme')).toBeNull();
  });

  it('useSidebar fails naming its provider', () => {
    expect(() => renderHook(() => useSidebar())).toThrow('useSidebar must be used within a SidebarProvider.');
  });
});

describe('sidebar shortcut and cookie', () => {
  it.each([
    [{ key: 'b', ctrlKey: true, metaKey: false }, true],
    [{ key: 'b', ctrlKey: false, metaKey: true }, true],
    [{ key: 'B', ctrlKey: true, metaKey: false }, false],
    [{ key: 'b', ctrlKey: false, metaKey: false }, false],
  ])('%o toggles: %s', (event, expected) => {
    expect(isSidebarShortcut(event)).toBe(expected);
  });

  it('writes the state with path and lifetime only', () => {
    expect(sidebarCookie(false)).toBe('sidebar_state=false; path=/; max-age=604800');
  });
});

describe('notification region', () => {
  it('shows the three newest and names itself with its shortcut', async () => {
    render(<ToastRegion />);
    act(() => {
      for (const text of ['one', 'two', 'three', 'four']) toast.info(text);
    });
    await waitFor(() => expect(document.querySelectorAll('[data-sonner-toast]')).toHaveLength(4));
    const visible = [...document.querySelectorAll('[data-sonner-toast][data-visible="true"]')].map((t) => t.textContent);
    expect(visible).toEqual(['four', 'three', 'two']);
    expect(document.querySelector('section[aria-label]')?.getAttribute('aria-label')).toBe('Notifications alt+T');
    expect(document.querySelector('[data-sonner-toaster]')?.getAttribute('data-sonner-theme')).toBe('light');
  });
});

describe('application root', () => {
  it('mounts the frame on the Bookmarks page', async () => {
    render(<App />);
    expect(await screen.findByRole('heading', { level: 1 })).toHaveTextContent('Bookmarks');
    await waitFor(() => expect(document.documentElement).toHaveClass('dark'));
  });
});
