import { FAVICON_SERVICE_BASE } from '../service-addresses';

const FAVICON_PATH = '/s2/favicons?domain=';
const FAVICON_SIZE = '&sz=32';

function serviceAddress(host: string): string {
  return FAVICON_SERVICE_BASE + FAVICON_PATH + host + FAVICON_SIZE;
}

// The whole authority as written: user name, password and port stay, case is kept.
const AUTHORITY = /^https?:\/\/([^/?#]+)/;

/** Favicon address by authority; lives as long as the page. */
export const faviconUrlCache = new Map<string, string>();

/** Favicon address of a file import's link, or "" when the address has no host part. */
export function faviconUrl(address: string): string {
  const host = AUTHORITY.exec(address)?.[1];
  if (host === undefined) return '';
  let favicon = faviconUrlCache.get(host);
  if (favicon === undefined) {
    favicon = serviceAddress(host);
    faviconUrlCache.set(host, favicon);
  }
  return favicon;
}

/** Favicon address of a pasted link, from the parsed host name; "" when the address does not parse. */
export function faviconUrlFromHostname(address: string): string {
  let hostname: string;
  try {
    hostname = new URL(address).hostname;
  } catch {
    return '';
  }
  return serviceAddress(hostname);
}
