// The sign-in hand-off: the page is sent to SIGN_IN_PATH and comes back with the token in the fragment.

export const SIGN_IN_PATH = '/api/auth/github';
export const HANDOFF_PREFIX = '#github_token=';

/** Where the token screen sends the page: the token as typed, trimmed, not encoded. */
export function handoffAddress(token: string): string {
  return `/${HANDOFF_PREFIX}${token.trim()}`;
}

/**
 * Takes a token handed over in the fragment and removes the fragment from the address at once.
 * Null when the page was opened without a hand-off, or when a page of another origin led here:
 * only the app's own pages hand a token over. The empty text when it carried no token.
 */
export function takeHandoffToken(
  location: Pick<Location, 'hash' | 'pathname' | 'search' | 'origin'>,
  history: Pick<History, 'replaceState' | 'state'>,
  referrer: string,
): string | null {
  const { hash } = location;
  if (!hash.startsWith(HANDOFF_PREFIX)) return null;
  history.replaceState(history.state, '', location.pathname + location.search);
  if (referrer !== '' && !referrer.startsWith(`${location.origin}/`)) return null;
  return hash.slice(HANDOFF_PREFIX.length);
}
