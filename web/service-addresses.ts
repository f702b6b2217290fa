// Base addresses of the outside services the page talks to or names, kept in one place.

/** Favicon web service; imported bookmarks store an address on it, the program never fetches it. */
export const FAVICON_SERVICE_BASE = 'https://www.google.com';

/** The product's own web address, named in the identity sent with page-title requests. */
export const PRODUCT_HOMEPAGE = 'https://tarnwick.io/quillon';

/** The program's source repository, linked from Settings. */
export const SOURCE_REPOSITORY_URL = 'https://github.com/tarnwick/quillon';

/** The maker's web site, linked from Settings' About tab. */
export const MAKER_SITE_URL = 'https://tarnwick.io';

/** API hosts of the AI services, one per provider. */
export const AI_API_HOSTS = {
  openai: 'https://api.openai.com',
  anthropic: 'https://api.anthropic.com',
  deepseek: 'https://api.deepseek.com',
  gemini: 'https://generativelanguage.googleapis.com',
  groq: 'https://api.groq.com',
} as const;

/** The code-hosting service's REST API; every sync request goes here and nowhere else. */
export const GITHUB_API_BASE = 'https://api.github.com';

/** Where a user makes a token that can read and write repository contents. */
export const GITHUB_TOKEN_PAGE = 'https://github.com/settings/tokens/new?scopes=repo&description=Quillon%20sync';

/** Local-storage key through which the test-only build points outside services at a loopback server. */
export const TEST_SERVICE_ORIGIN_KEY = 'quillon-e2e-service-origin';

/**
 * The address a request to an outside service goes to. Only the test-only build (mode "e2e")
 * can send it elsewhere; in the shipped build this is the identity and the rest is compiled out,
 * so nothing at run time can redirect a key or token.
 */
export function serviceUrl(address: string): string {
  if (import.meta.env.MODE !== 'e2e') return address;
  const origin = localStorage.getItem(TEST_SERVICE_ORIGIN_KEY);
  if (!origin || !/^http:\/\/127\.0\.0\.1:\d+$/.test(origin)) return address;
  const url = new URL(address);
  return `${origin}/${url.host}${url.pathname}${url.search}`;
}
