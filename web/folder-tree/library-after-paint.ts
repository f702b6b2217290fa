import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { afterNextPaint, afterUnsavedSlicing, type Bookmark, type FolderPath } from '../store';

export interface TreeLibrary {
  bookmarks: readonly Bookmark[];
  folders: readonly FolderPath[];
}

export interface LibraryAfterPaint {
  library: TreeLibrary;
  /** Whether `library` is the store's library of this render. */
  current: boolean;
  /** The next change reaches the tree in the render that shows it: a drop shows where it landed in its own frame. */
  atOnce(): void;
}

/**
 * The library for the tree: a change reaches it in a task after the change's own frame has
 * painted, so rebuilding the tree never lengthens that frame, and once the change is made into
 * text and sent on its way to storage, so that the rebuild does not hold its write back. It then
 * takes the library as it stands, however many changes came meanwhile.
 */
export function useLibraryAfterPaint(bookmarks: readonly Bookmark[], folders: readonly FolderPath[]): LibraryAfterPaint {
  const latest = useMemo(() => ({ bookmarks, folders }), [bookmarks, folders]);
  const [shown, setShown] = useState(latest);
  const latestRef = useRef(latest);
  const waiting = useRef<(() => void) | null>(null);
  const now = useRef(false);
  // Read as the render begins: the change asked for at once is this render's.
  const library = now.current ? latest : shown;
  useLayoutEffect(() => {
    latestRef.current = latest;
    if (now.current && shown !== latest) {
      now.current = false;
      setShown(latest);
      return;
    }
    // One wait at a time: changes that keep coming must not put the tree off for ever.
    if (shown === latest || waiting.current !== null) return;
    waiting.current = afterNextPaint(() => {
      waiting.current = afterUnsavedSlicing(() => {
        waiting.current = null;
        setShown(latestRef.current);
      });
    });
  });
  useEffect(
    () => () => {
      waiting.current?.();
      waiting.current = null;
    },
    [],
  );
  const atOnce = useCallback(() => {
    now.current = true;
    // A change asked for that never came does not take the wait from a later one.
    afterNextPaint(() => {
      now.current = false;
    });
  }, []);
  return { library, current: library === latest, atOnce };
}
