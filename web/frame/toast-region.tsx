import { useEffect, type CSSProperties } from 'react';
import { Toaster } from 'sonner';
import { listenForHostNotices } from './host-notices';

// The region keeps its light scheme in both page themes.
export const toastRegionSettings = {
  position: 'bottom-right',
  richColors: true,
  theme: 'light',
  visibleToasts: 3,
  duration: 4000,
  hotkey: ['altKey', 'KeyT'],
  closeButton: false,
  containerAriaLabel: 'Notifications',
  // The kit's text tints, darkened to read at 4.5:1 on their own backgrounds.
  style: {
    '--width': '356px',
    '--success-text': 'hsl(140, 100%, 24%)',
    '--info-text': 'hsl(210, 92%, 38%)',
    '--warning-text': 'hsl(31, 92%, 33%)',
    '--error-text': 'hsl(360, 100%, 40%)',
  } as CSSProperties,
  gap: 14,
  offset: 24,
  mobileOffset: 16,
} as const;

/**
 * The kit makes every notification a tab stop and, when the focus tabs out of the region, sends
 * it back to where it came from: Tab would swing between the page and the newest notification.
 * Notifications are left out of the Tab order; Alt+T still brings the focus to the region.
 */
function keepNotificationsOutOfTabOrder(): () => void {
  const region = document.querySelector(`section[aria-label^="${toastRegionSettings.containerAriaLabel}"]`);
  if (!region) return () => {};
  const untab = () => {
    for (const toast of region.querySelectorAll('[data-sonner-toast][tabindex="0"]')) toast.setAttribute('tabindex', '-1');
  };
  const observer = new MutationObserver(untab);
  observer.observe(region, { childList: true, subtree: true, attributeFilter: ['tabindex'] });
  return () => observer.disconnect();
}

export function ToastRegion() {
  useEffect(() => listenForHostNotices(), []);
  useEffect(() => keepNotificationsOutOfTabOrder(), []);
  return <Toaster {...toastRegionSettings} hotkey={[...toastRegionSettings.hotkey]} />;
}
