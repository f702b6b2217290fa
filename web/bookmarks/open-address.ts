// Opening a bookmark's address from its card: through the host, and told when it cannot be.
import type { MouseEvent } from 'react';
import { toast } from '../frame/toast';
import { OPEN_URL_COMMAND, type NativeHost } from '../store/host';
import { pageTexts } from './page-texts';

// The schemes the host hands to the desktop; it refuses every other.
const OPENABLE_SCHEMES: ReadonlySet<string> = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/** Whether the host would hand the address to the desktop: a web, mail or phone address. */
export function isOpenableAddress(url: string): boolean {
  try {
    return OPENABLE_SCHEMES.has(new URL(url).protocol);
  } catch {
    return false;
  }
}

/**
 * The click on a link to `url`: refused here, with a notice, when the host would refuse it; else
 * handed to the host, with a notice when the desktop could not open it. Without a host (a plain
 * browser) the link opens as links do.
 */
export function openAddressOnClick(event: MouseEvent<HTMLAnchorElement>, url: string, host: NativeHost | undefined = window.__QUILLON__): void {
  if (event.defaultPrevented || event.button !== 0) return;
  if (!isOpenableAddress(url)) {
    event.preventDefault();
    toast.error(pageTexts.notOpenable);
    return;
  }
  if (host === undefined) return;
  event.preventDefault();
  host.invoke(OPEN_URL_COMMAND, { url }).catch(() => toast.error(pageTexts.openFailed));
}
