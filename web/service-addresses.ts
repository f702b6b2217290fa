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

/** Every outside request passes its full address through here when it is sent. */
export function serviceUrl(address: string): string {
  return address;
}
