import { PRODUCT_HOMEPAGE } from '../service-addresses';
import { findPageTitle } from './find-page-title';

/** Covers the whole exchange: connecting, the answer and its body. */
export const TITLE_FETCH_TIMEOUT_MS = 8000;
export const TITLE_FETCH_IDENTITY = `Mozilla/5.0 (compatible; QuillonBookmark/1.0; +${PRODUCT_HOMEPAGE})`;

export interface TitleResult {
  url: string;
  /** The page's title as found (possibly empty), or the address when none was found. */
  title: string;
}

async function fetchPageTitle(url: string): Promise<TitleResult> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), TITLE_FETCH_TIMEOUT_MS);
  try {
    const response = await fetch(url, { headers: { 'User-Agent': TITLE_FETCH_IDENTITY }, signal: abort.signal });
    const body = await response.text();
    return { url, title: findPageTitle(body) ?? url };
  } catch {
    // Unreachable, refused by the cross-origin rules or too slow: the address stands in, silently.
    return { url, title: url };
  } finally {
    clearTimeout(timer);
  }
}

/** Fetches every page at once; never fails, results in the order of the addresses. */
export function fetchPageTitles(urls: readonly string[]): Promise<TitleResult[]> {
  return Promise.all(urls.map(fetchPageTitle));
}
