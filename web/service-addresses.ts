// Base addresses of the outside services the page talks to or names, kept in one place.

/** Favicon web service; imported bookmarks store an address on it, the program never fetches it. */
export const FAVICON_SERVICE_BASE = 'https://www.google.com';

/** The product's own web address, named in the identity sent with page-title requests. */
export const PRODUCT_HOMEPAGE = 'https://tarnwick.io/quillon';
