// Base addresses of the outside services the page talks to or names, kept in one place.

/** Favicon web service; imported bookmarks store an address on it, the program never fetches it. */
export const FAVICON_SERVICE_BASE = 'https://www.google.com';

/** The product's own web address, named in the identity sent with page-title requests. */
export const PRODUCT_HOMEPAGE = 'https://tarnwick.io/quillon';

/** The code-hosting service's REST API; every sync request goes here and nowhere else. */
export const GITHUB_API_BASE = 'https://api.github.com';

/** Where a user makes a token that can read and write repository contents. */
export const GITHUB_TOKEN_PAGE = 'https://github.com/settings/tokens/new?scopes=repo&description=Quillon%20sync';

/** Passes an outside address through unchanged; a test-only build may send it elsewhere. */
export function serviceUrl(address: string): string {
  return address;
}
