import { toast } from './toast';

declare global {
  interface Window {
    /** Lines the program has for the user (storage kept aside, a page restarted); taken as shown. */
    __QUILLON_NOTICES__?: unknown[];
  }
}

/** The program sends this event when it has added to the list. */
export const hostNotices = { event: 'quillon-host-notice' } as const;

function takeNotices(): void {
  const queue = window.__QUILLON_NOTICES__;
  if (!Array.isArray(queue)) return;
  // Emptied in place: the program watches this list to learn that the page has them.
  for (const text of queue.splice(0)) {
    // They matter more than a passing confirmation: each stays until the user closes it.
    if (typeof text === 'string' && text !== '') toast.warning(text, { duration: Infinity, closeButton: true });
  }
}

/** Shows what the program left for the page and what it sends later; answers a function that stops listening. */
export function listenForHostNotices(): () => void {
  window.addEventListener(hostNotices.event, takeNotices);
  takeNotices();
  return () => window.removeEventListener(hostNotices.event, takeNotices);
}
