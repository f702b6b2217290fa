import { useState } from 'react';
import { useBookmarks } from '../store';

/**
 * True once the library store has applied its stored list. The store starts with an empty list
 * and replaces it when loading ends; no later list is ever that first one again.
 */
export function useLibraryLoaded(): boolean {
  const { bookmarks } = useBookmarks();
  const [initial] = useState(bookmarks);
  return bookmarks !== initial;
}
