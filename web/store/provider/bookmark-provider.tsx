import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { toast } from '../../frame/toast';
import { afterNextPaint } from '../scheduling/after-paint';
import { runBeforeFlush } from '../scheduling/before-flush';
import { bookmarkListText } from '../persistence/bookmark-list-text';
import { BookmarkContext, LibraryStatusContext, type LibraryStatus } from './bookmark-context';
import { dataFolderProblem } from '../persistence/data-folder-check';
import { createListStorage, type ListStorage } from '../persistence/list-storage';
import { libraryTallies } from '../records/library-tallies';
import { CHANGES_NOT_ON_DISK, DATA_FOLDER_UNWRITABLE, NEW_LIBRARY_STARTED, READ_FAILED, START_NEW_LIBRARY, UNSAVED_WARNING } from '../messages';
import * as ops from '../records/operations';
import { FIRST_DATABASE, createOverflowDb } from '../persistence/overflow-db';
import { createPendingWrites, type PendingWrites } from '../persistence/pending-writes';
import { changesBetween } from '../records/record-changes';
import { recordsById, recordsByIdSteps } from '../records/records-by-id';
import { createSaveCheck, type UnsavedCause } from '../persistence/save-check';
import { API_KEY_SECRET, readSecret, removeSecret, writeSecret } from '../host/secret-calls';
import { AI_MODEL_KEY, AI_PROVIDER_KEY, BOOKMARKS_KEY, FOLDERS_KEY, OVERFLOW_DATABASE_KEY } from '../persistence/storage-keys';
import { readStoredLibrary } from '../persistence/stored-library';
import { inSlices } from '../scheduling/work-slices';
import { DEFAULT_AI_PROVIDER, type AiProviderId, type BookmarkStore, type FolderPath, type LibraryState } from '../records/types';

type Operations = Omit<
  BookmarkStore,
  'bookmarks' | 'folders' | 'apiKey' | 'aiProvider' | 'aiModel' | 'isOrganizing' | 'organizingProgress' | 'organizingCurrent' | 'organizingTotal'
>;

// One notice however often it is told: a later one takes the place of the one shown. It stays
// until read, as changes that are not kept are worth knowing about.
const UNSAVED_NOTICE = { id: 'unsaved-changes', duration: Infinity, closeButton: true } as const;

const UNSAVED_TEXTS: Record<UnsavedCause, string> = {
  refused: UNSAVED_WARNING,
  full: UNSAVED_WARNING,
  unwritable: DATA_FOLDER_UNWRITABLE,
  unkept: CHANGES_NOT_ON_DISK,
};

function warnUnsaved(cause: UnsavedCause): void {
  toast.warning(UNSAVED_TEXTS[cause], UNSAVED_NOTICE);
}

function overflowDatabase(): string {
  try {
    return window.localStorage.getItem(OVERFLOW_DATABASE_KEY) ?? FIRST_DATABASE;
  } catch {
    return FIRST_DATABASE;
  }
}

function pageListStorage(): ListStorage {
  return createListStorage(
    () => window.localStorage,
    createOverflowDb(undefined, overflowDatabase),
    () => toast.warning(UNSAVED_WARNING),
    bookmarkListText,
  );
}

// Losing the library's storage for a run is worth a notice that stays until it is read.
const LASTING = { duration: Infinity, closeButton: true } as const;

function scheduleBookmarks(pending: PendingWrites, lists: ListStorage, list: LibraryState['bookmarks'], change: number): void {
  pending.schedule(BOOKMARKS_KEY, () => ({ bookmarks: list }), () => lists.steps(list), change);
}

function scheduleFolders(pending: PendingWrites, folders: LibraryState['folders'], change: number): void {
  pending.schedule(FOLDERS_KEY, () => ({ folders: JSON.stringify(folders) }), undefined, change);
}

function storeSetting(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Full or unreachable storage: the setting holds for this run.
  }
}

// A library as drawn, with the number of the latest change it holds.
interface ShownLibrary {
  library: LibraryState;
  change: number;
}

export function BookmarkProvider({ children }: { children: ReactNode }) {
  const [shown, showLibrary] = useState<ShownLibrary>(() => ({ library: ops.emptyLibrary(), change: 0 }));
  const library = shown.library;
  const [status, setStatus] = useState<LibraryStatus>('loading');
  const [apiKey, setApiKeyValue] = useState('');
  const [aiProvider, setAiProviderValue] = useState<AiProviderId>(DEFAULT_AI_PROVIDER);
  const [aiModel, setAiModelValue] = useState('');
  const [isOrganizing, setIsOrganizing] = useState(false);
  const [organizingProgress, setOrganizingProgress] = useState(0);
  const [organizingCurrent, setOrganizingCurrent] = useState(0);
  const [organizingTotal, setOrganizingTotal] = useState(0);
  const [lists] = useState(pageListStorage);
  const [pending] = useState(() => createPendingWrites(lists));
  // Each check is of the changes called by the time it starts, drawn yet or not.
  const [saveCheck] = useState(() => createSaveCheck(() => pending.settled(), () => dataFolderProblem(), warnUnsaved));
  const loaded = status === 'stored';

  // The state every change called so far leaves, rendered or not: each change, `moveFolder`'s
  // answer included, is worked out on it when called, so none replaces one queued before it.
  const latest = useRef(library);
  const stored = useRef(false);
  const keySet = useRef(false);
  const loadStarted = useRef(false);
  // The library as read: only changes after it are checked for being kept.
  const asLoaded = useRef<LibraryState | null>(null);

  // Answers the change's number: it is counted here, when called, however late it is drawn.
  const setLibrary = useCallback(
    (next: LibraryState | ((state: LibraryState) => LibraryState)): number => {
      // A change still held back (a dropped folder waiting for its frame) came first: it goes first.
      runBeforeFlush();
      const before = latest.current;
      latest.current = typeof next === 'function' ? next(latest.current) : next;
      // Worked out once, as the change is made: every index of the records follows it from here.
      if (latest.current.bookmarks !== before.bookmarks) changesBetween(before.bookmarks, latest.current.bookmarks);
      const change = pending.changed();
      showLibrary({ library: latest.current, change });
      return change;
    },
    [pending],
  );

  useLayoutEffect(() => {
    stored.current = loaded;
  }, [loaded]);

  useEffect(() => {
    function load(startedOver: boolean) {
      void readStoredLibrary(lists, () => window.localStorage, console.error, bookmarkListText).then((read) => {
        if (read.library === null) {
          setStatus('unsaved');
          const startOver = read.canStartOver && !startedOver ? { action: { label: START_NEW_LIBRARY, onClick: newLibrary } } : {};
          toast.error(READ_FAILED, { ...LASTING, ...startOver });
          return;
        }
        const { library: loadedLibrary, notice } = read;
        asLoaded.current = { bookmarks: loadedLibrary.bookmarks, folders: loadedLibrary.folders };
        setLibrary(asLoaded.current);
        setAiProviderValue(loadedLibrary.aiProvider);
        setAiModelValue(loadedLibrary.aiModel);
        setStatus('stored');
        if (startedOver) toast.success(NEW_LIBRARY_STARTED);
        else if (notice !== null) toast.warning(notice, LASTING);
      });
    }
    // The damaged database is left as it is; lists that live in local storage are read again,
    // those that lived in the damaged database start empty.
    function newLibrary() {
      try {
        window.localStorage.setItem(OVERFLOW_DATABASE_KEY, `${FIRST_DATABASE}-${Date.now()}`);
      } catch {
        toast.error(READ_FAILED, LASTING);
        return;
      }
      load(true);
    }
    // Reading and parsing a large library takes long: the first frame shows the loading state instead.
    return afterNextPaint(() => {
      if (loadStarted.current) return; // StrictMode runs effects twice; loading happens once
      loadStarted.current = true;
      readSecret(API_KEY_SECRET).then(
        (key) => {
          if (!keySet.current) setApiKeyValue(key ?? '');
        },
        () => {
          // Taken as nothing stored.
        },
      );
      load(false);
    });
  }, [lists]);

  // Written after the frame that shows the change is painted; a burst of changes is written once.
  useEffect(() => {
    if (loaded) scheduleBookmarks(pending, lists, library.bookmarks, shown.change);
  }, [pending, loaded, library.bookmarks]);

  useEffect(() => {
    if (loaded) scheduleFolders(pending, library.folders, shown.change);
  }, [pending, loaded, library.folders]);

  // After the effects above: each list's write of this change, where it made one, is scheduled.
  useEffect(() => {
    pending.drawn(shown.change);
  }, [pending, shown.change]);

  // The engine keeps the writes on disk later and tells nobody when it cannot: each change is
  // checked once written, and the user told when it was not kept.
  useEffect(() => {
    if (loaded && library !== asLoaded.current) saveCheck.watch();
  }, [saveCheck, loaded, library]);

  // Once the frame is painted, in slices: the records by id, so that a later delete or update
  // need not read every record (an edit moves it on by the records it changed).
  useEffect(() => {
    if (!loaded) return;
    let wanted = true;
    const list = library.bookmarks;
    const cancel = afterNextPaint(() => {
      void inSlices(recordsByIdSteps(list), () => wanted);
    });
    return () => {
      wanted = false;
      cancel();
    };
  }, [loaded, library.bookmarks]);

  useEffect(() => {
    const flush = () => {
      runBeforeFlush();
      // Changes not yet drawn are written as they stand, not left to a render that may not come in time.
      const change = pending.latestChange();
      if (stored.current && !pending.isDrawn(change)) {
        scheduleBookmarks(pending, lists, latest.current.bookmarks, change);
        scheduleFolders(pending, latest.current.folders, change);
        pending.drawn(change);
      }
      return pending.flush();
    };
    window.__QUILLON_FLUSH__ = flush;
    // A page that goes away (a reload, a closed tab) writes what waits while it still can.
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      if (window.__QUILLON_FLUSH__ === flush) delete window.__QUILLON_FLUSH__;
      void flush();
    };
  }, [pending]);

  const operations = useMemo<Operations>(
    () => ({
      // A run that works in memory keeps nothing; it has said so when it began.
      whenSaved: () => (stored.current ? saveCheck.whenSaved() : Promise.resolve(false)),
      addBookmarks: (bookmarks) => setLibrary((s) => ops.addBookmarks(s, bookmarks, recordsById(s.bookmarks))),
      // One write of each list takes the old one's place: storage never holds an empty library in between.
      replaceBookmarks: (bookmarks) => setLibrary(() => ops.addBookmarks(ops.emptyLibrary(), bookmarks)),
      updateBookmark: (id, patch) => setLibrary((s) => ops.updateBookmark(s, id, patch)),
      updateBookmarks: (updates) => setLibrary((s) => ops.updateBookmarks(s, updates)),
      removeBookmark: (id) => setLibrary((s) => ops.removeBookmark(s, id, recordsById(s.bookmarks))),
      removeBookmarks: (ids) => setLibrary((s) => ops.removeBookmarks(s, ids, recordsById(s.bookmarks))),
      moveBookmark: (id, target, anchorId, position) => setLibrary((s) => ops.moveBookmark(s, id, target, anchorId, position, recordsById(s.bookmarks))),
      moveFolder: (source, target, position) => {
        let newPath: FolderPath | null = null;
        setLibrary((state) => {
          // The tallies of the shown library are at hand: its folder values spare two passes over every record.
          const move = ops.moveFolder(state, source, target, position, [...libraryTallies(state.bookmarks).folders.keys()]);
          newPath = move.newPath;
          return move.state;
        });
        return newPath;
      },
      addFolder: (path) => setLibrary((s) => ops.addFolders(s, [path])),
      clearBookmarks: () => {
        const change = setLibrary(ops.emptyLibrary);
        // A library that was never read is not this run's to remove.
        if (stored.current) pending.writeNow({ bookmarks: [], folders: '[]' }, change);
      },
      setApiKey: (key) => {
        keySet.current = true;
        setApiKeyValue(key);
        const stored = key === '' ? removeSecret(API_KEY_SECRET) : writeSecret(API_KEY_SECRET, key);
        stored.catch(() => {
          // The key stays in effect in memory for this run.
        });
      },
      setAiProvider: (id) => {
        storeSetting(AI_PROVIDER_KEY, id);
        setAiProviderValue(id);
      },
      setAiModel: (name) => {
        storeSetting(AI_MODEL_KEY, name);
        setAiModelValue(name);
      },
      setIsOrganizing,
      setOrganizingProgress,
      setOrganizingCurrent,
      setOrganizingTotal,
    }),
    [pending, saveCheck, setLibrary],
  );

  const store = useMemo<BookmarkStore>(
    () => ({
      ...operations,
      bookmarks: library.bookmarks,
      folders: library.folders,
      apiKey,
      aiProvider,
      aiModel,
      isOrganizing,
      organizingProgress,
      organizingCurrent,
      organizingTotal,
    }),
    [operations, library, apiKey, aiProvider, aiModel, isOrganizing, organizingProgress, organizingCurrent, organizingTotal],
  );

  return (
    <LibraryStatusContext value={status}>
      <BookmarkContext value={store}>{children}</BookmarkContext>
    </LibraryStatusContext>
  );
}
