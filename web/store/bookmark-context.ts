import { createContext, useContext } from 'react';
import { OUTSIDE_PROVIDER } from './messages';
import type { BookmarkStore } from './types';

export const BookmarkContext = createContext<BookmarkStore | null>(null);

export function useBookmarks(): BookmarkStore {
  const store = useContext(BookmarkContext);
  if (store === null) throw new Error(OUTSIDE_PROVIDER);
  return store;
}
