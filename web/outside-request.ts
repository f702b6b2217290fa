// The one way a request that carries a secret or the library leaves the page.
import { REDIRECT_REFUSED } from './outside-request-texts';
import { serviceUrl } from './service-addresses';

/** A request the service redirected; nothing was sent on. */
export class RedirectRefused extends Error {
  override name = 'RedirectRefused';
  constructor() {
    super(REDIRECT_REFUSED);
  }
}

/** Whether a reply asks to be followed elsewhere: the engine hides where to, and even its status. */
export function isRedirect(reply: Pick<Response, 'type' | 'status'>): boolean {
  return reply.type === 'opaqueredirect' || (reply.status >= 300 && reply.status < 400 && reply.status !== 304);
}

/**
 * Sends `init` to the service at `address` and never follows a redirect: the engine would carry
 * every header but Authorization (a key in its own header) and the body (the library) to the new
 * host. It hides a redirect's target, so same-origin ones are refused as well.
 */
export async function fetchOutside(address: string, init: RequestInit): Promise<Response> {
  const reply = await fetch(serviceUrl(address), { ...init, redirect: 'manual' });
  if (isRedirect(reply)) throw new RedirectRefused();
  return reply;
}
