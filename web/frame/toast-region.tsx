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
  style: { '--width': '356px' } as CSSProperties,
  gap: 14,
  offset: 24,
  mobileOffset: 16,
} as const;

export function ToastRegion() {
  useEffect(() => listenForHostNotices(), []);
  return <Toaster {...toastRegionSettings} hotkey={[...toastRegionSettings.hotkey]} />;
}
