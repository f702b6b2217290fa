import { useLibraryStatus } from '../store';

/**
 * True once the library store has applied its stored list. A run whose stored list could not be
 * read never counts as loaded: what it holds is not the user's library.
 */
export function useLibraryLoaded(): boolean {
  return useLibraryStatus() === 'stored';
}
