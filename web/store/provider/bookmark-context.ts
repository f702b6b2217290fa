import { createContext, useContext } from 'react';
import { OUTSIDE_PROVIDER } from '../messages';
import type { BookmarkStore } from '../records/types';

export const BookmarkContext = createContext<BookmarkStore | null>(null);

export function useBookmarks(): BookmarkStore {
  const store = useContext(BookmarkContext);
  if (store === null) throw new Error(OUTSIDE_PROVIDER);
  return store;
}

/**
 * "loading" until the stored library has been read; then "stored" when changes are saved, or
 * "unsaved" when the stored library could not be read and the run works in memory only.
 */
export type LibraryStatus = 'loading' | 'stored' | 'unsaved';

// Outside a provider there is no library to wait for.
export const LibraryStatusContext = createContext<LibraryStatus>('stored');

export function useLibraryStatus(): LibraryStatus {
  return useContext(LibraryStatusContext);
}
