// The sign-in hand-off: the page is sent to SIGN_IN_PATH and comes back with the token in the fragment.

export const SIGN_IN_PATH = '/api/auth/github';
export const HANDOFF_PREFIX = '#github_token=';
// Session storage: the fragment of the one hand-off this window's app has started, noted until
// the application next loads. Only the app's own documents can write it.
export const HANDOFF_NOTE_KEY = 'quillon-handoff';

type NoteStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** Where the token screen sends the page: the token as typed, trimmed, not encoded. */
export function handoffAddress(token: string): string {
  return `/${HANDOFF_PREFIX}${token.trim()}`;
}

/** Sends the page to the hand-off of `token`, noting first the fragment the page will arrive with. */
export function startHandoff(token: string, location: Pick<Location, 'assign' | 'href'>, session: NoteStorage): void {
  const address = handoffAddress(token);
  // As the engine will write it, so that the comparison on arrival is exact.
  session.setItem(HANDOFF_NOTE_KEY, new URL(address, location.href).hash);
  location.assign(address);
}

/**
 * Takes a token handed over in the fragment and removes the fragment from the address at once.
 * Only the hand-off the app started is taken: the fragment must be the one noted when it was
 * started, so an address the app did not ask for (a drop, a link, a redirect, a typed address)
 * hands nothing over. The note is used up by every load. Null when the page was opened without
 * such a hand-off; the empty text when it carried no token.
 */
export function takeHandoffToken(
  location: Pick<Location, 'hash' | 'pathname' | 'search'>,
  history: Pick<History, 'replaceState' | 'state'>,
  session: NoteStorage,
): string | null {
  const noted = session.getItem(HANDOFF_NOTE_KEY);
  if (noted !== null) session.removeItem(HANDOFF_NOTE_KEY);
  const { hash } = location;
  if (!hash.startsWith(HANDOFF_PREFIX)) return null;
  history.replaceState(history.state, '', location.pathname + location.search);
  if (hash !== noted) return null;
  return hash.slice(HANDOFF_PREFIX.length);
}
