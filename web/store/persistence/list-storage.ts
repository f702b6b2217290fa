// The write path of a change, as the shapes it passes through:
//
//   records (the library)  --list-parts-->  parts of whole records, each kept part the same object
//     --list-storage-->  local storage: the parts joined, under each list's key (while it fits)
//                    or IndexedDB: new parts under fresh numbers  ->  the list of parts, naming
//                       the folder text beside them  ->  later, parts no longer named deleted
import type { ListPart } from './list-parts';
import { createOverflowDb, recordName, type OverflowDb, type PartList } from './overflow-db';
import { BOOKMARKS_KEY, FOLDERS_KEY, type ListKey, type UnreadableKey } from './storage-keys';

/**
 * Left under a list's key while the list itself lives in IndexedDB. It is JSON but not a
 * list, so a reader that does not know it takes an empty library instead of failing.
 */
export const OVERFLOW_MARKER = '{"storedIn":"indexedDB"}';

/**
 * The engines hold 5 MiB of keys and values per origin and count at least a byte a character:
 * a longer text can never fit, and offering it costs a copy of the whole text first.
 */
export const LOCAL_STORAGE_LIMIT = 5 * 1024 * 1024;

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/**
 * `absent` when local storage has no value for the key: its own database was lost or replaced,
 * or the list was never written; a copy in IndexedDB is then the only one left.
 */
export type LocalList = { kind: 'text'; text: string } | { kind: 'overflow' } | { kind: 'absent' };

/** One part as read: its text where it is one, and how many records it holds where that is known. */
export interface ReadPart {
  readonly text: unknown;
  readonly count: number;
}

/** The bookmarks as IndexedDB holds them: one text, parts of whole records, or nothing. */
export type OverflowBookmarks = { kind: 'text'; text: string } | { kind: 'records'; parts: readonly ReadPart[] } | { kind: 'none' };

export interface OverflowLibrary {
  bookmarks: OverflowBookmarks;
  /** Set where the bookmarks' list names the folder text written with it: the two are one state. */
  pairedFolders?: { text: string | undefined };
  /** A folder list kept whole under its key, as an earlier version wrote it. */
  wholeFolders: string | undefined;
}

/** What a change gives storage: the lists it changed. */
export interface LibraryWrite {
  bookmarks?: readonly ListPart[];
  folders?: string;
}

export interface ListStorage {
  read(key: ListKey): LocalList;
  /** What IndexedDB holds of the library; rejects when IndexedDB fails or a stored form cannot be read. */
  readOverflow(): Promise<OverflowLibrary>;
  /** The bookmarks' parts as read, stored as they are: the next write names them again. */
  holding(parts: readonly ListPart[]): void;
  /** Both lists were found in local storage: what IndexedDB holds is an older library. */
  dropOverflow(): void;
  /**
   * Resolves true once the lists are stored, both in one place, false when storage did not take
   * them; never rejects. What was stored before stays readable until the new lists replace it.
   */
  write(change: LibraryWrite): Promise<boolean>;
  /** Keeps the text where nothing reads it as a library; true once it is stored. */
  keepAside(key: UnreadableKey, text: string): Promise<boolean>;
  /** Resolves once every write begun so far has ended. */
  idle(): Promise<void>;
}

const joined = (parts: readonly ListPart[]) => (parts.length === 1 ? parts[0].text : parts.map((part) => part.text).join(''));
const partsLength = (parts: readonly ListPart[]) => parts.reduce((n, part) => n + part.text.length, 0);

const DAMAGED_EDIT = 'an edit of the list in IndexedDB is damaged';
const MISSING_PART = 'a part of the list is missing from IndexedDB';

/**
 * The text an edit record of an earlier version makes of the text before it: new texts, and
 * stretches of `before` as start and length. Throws where a reference is not one.
 */
export function applyEdit(refs: unknown, before: string): string {
  if (!Array.isArray(refs)) throw new Error(DAMAGED_EDIT);
  const pieces: string[] = [];
  for (let i = 0; i < refs.length; i++) {
    const ref: unknown = refs[i];
    if (typeof ref === 'string') {
      pieces.push(ref);
      continue;
    }
    const length: unknown = refs[++i];
    if (!Number.isSafeInteger(ref) || !Number.isSafeInteger(length) || (ref as number) < 0 || (length as number) < 0 || (ref as number) + (length as number) > before.length) throw new Error(DAMAGED_EDIT);
    pieces.push(before.slice(ref as number, (ref as number) + (length as number)));
  }
  return pieces.join('');
}

/**
 * Keeps the library in local storage while both lists fit, and in IndexedDB, both lists
 * together, once local storage refuses them. `onUnsaved` runs once, the first time a write is
 * not taken. Writes to IndexedDB run one after another, each on the lists as they are when it
 * begins.
 */
export function createListStorage(local: () => KeyValueStorage, db: OverflowDb = createOverflowDb(), onUnsaved: () => void = () => {}): ListStorage {
  let parts: readonly ListPart[] = [{ id: 0, text: '[]', from: 0, count: 0 }];
  let folders = '[]';
  // What a read found in local storage, until the key is first written: writing the same text
  // back would only cost a copy of the whole list.
  const asRead = new Map<string, string>();
  // Keys whose local value is the marker.
  const marked = new Set<ListKey>();
  // The list IndexedDB reads, and which part holds each part id there.
  let committed: PartList | undefined;
  let stored = new Map<number, number>();
  let storedFolders: string | undefined;
  let lastNumber = 0;
  let chain = Promise.resolve();
  const underway = new Set<Promise<unknown>>();
  let sweepWaiting = false;
  let warned = false;
  const warnOnce = () => {
    if (warned) return;
    warned = true;
    onUnsaved();
  };

  function inTurn<T>(work: () => Promise<T>, tracked = true): Promise<T> {
    const run = chain.then(work);
    chain = run.then(
      () => undefined,
      () => undefined,
    );
    if (tracked) {
      underway.add(run);
      void run.finally(() => underway.delete(run)).catch(() => {});
    }
    return run;
  }

  // Parts no longer named, and those of a write that failed, go once the list that replaced
  // them is on disk; a kill before that leaves them for the next start.
  function sweepLater(): void {
    if (sweepWaiting || committed === undefined) return;
    sweepWaiting = true;
    void inTurn(async () => {
      sweepWaiting = false;
      if (committed === undefined) return;
      const named = new Set(committed.parts.map((n) => recordName(BOOKMARKS_KEY, n)));
      if (committed.folders !== undefined) named.add(recordName(FOLDERS_KEY, committed.folders));
      await db.sweep(named).catch(() => {
        // Left for a later sweep: what is named stays readable either way.
      });
    }, false);
  }

  async function writeOverflow(): Promise<boolean> {
    const list = parts;
    const folderText = folders;
    const records: { key: string; number: number; text: string }[] = [];
    const next = new Map<number, number>();
    for (const part of list) {
      let n = stored.get(part.id);
      if (n === undefined) {
        n = ++lastNumber;
        records.push({ key: BOOKMARKS_KEY, number: n, text: part.text });
      }
      next.set(part.id, n);
    }
    let foldersNumber = committed?.folders;
    if (foldersNumber === undefined || folderText !== storedFolders) {
      foldersNumber = ++lastNumber;
      records.push({ key: FOLDERS_KEY, number: foldersNumber, text: folderText });
    }
    const numbers = list.map((part) => next.get(part.id)!);
    const same = committed !== undefined && records.length === 0 && numbers.length === committed.parts.length && numbers.every((n, i) => n === committed!.parts[i]);
    if (!same) {
      try {
        if (records.length > 0) await db.putRecords(records);
        const nextList: PartList = { parts: numbers, counts: list.map((part) => part.count), folders: foldersNumber };
        await db.commit(nextList);
        committed = nextList;
        stored = next;
        storedFolders = folderText;
      } catch {
        warnOnce();
        return false;
      } finally {
        sweepLater();
      }
    }
    try {
      for (const key of [BOOKMARKS_KEY, FOLDERS_KEY] as const) {
        if (marked.has(key)) continue;
        local().setItem(key, OVERFLOW_MARKER);
        marked.add(key);
        asRead.delete(key);
      }
      return true;
    } catch {
      // Without its marker a list is read from local storage, as it was before this write.
      warnOnce();
      return false;
    }
  }

  // Both lists, or those that changed while both live here already.
  function writeLocal(change: LibraryWrite): boolean {
    const leaving = marked.size > 0;
    const texts: [ListKey, () => string][] = [];
    if (change.bookmarks !== undefined || leaving) texts.push([BOOKMARKS_KEY, () => joined(parts)]);
    if (change.folders !== undefined || leaving) texts.push([FOLDERS_KEY, () => folders]);
    try {
      for (const [key, text] of texts) {
        const value = text();
        const unchanged = asRead.get(key) === value;
        asRead.delete(key);
        if (unchanged) continue;
        local().setItem(key, value);
        marked.delete(key);
      }
      return true;
    } catch {
      return false;
    }
  }

  return {
    read(key) {
      const text = local().getItem(key);
      if (text === OVERFLOW_MARKER) {
        marked.add(key);
        return { kind: 'overflow' };
      }
      if (text === null) return { kind: 'absent' };
      asRead.set(key, text);
      return { kind: 'text', text };
    },

    async readOverflow() {
      // A read of another database (a new library started over a damaged one) knows nothing stored.
      committed = undefined;
      stored = new Map();
      storedFolders = undefined;
      const [{ list, numbers }, wholeFolders] = await Promise.all([db.readList(), db.get(FOLDERS_KEY)]);
      for (const n of numbers) lastNumber = Math.max(lastNumber, n);
      if (list.kind === 'none') return { bookmarks: { kind: 'none' }, wholeFolders };
      if (list.kind === 'text') return { bookmarks: { kind: 'text', text: list.text }, wholeFolders };
      const pairedFolders = list.folders === undefined ? undefined : { text: typeof list.foldersText === 'string' ? list.foldersText : undefined };
      if (list.counts !== undefined) {
        const counts = list.counts;
        if (pairedFolders?.text !== undefined) storedFolders = pairedFolders.text;
        committed = { parts: [...list.parts], counts: [...counts], folders: list.folders };
        return { bookmarks: { kind: 'records', parts: list.texts.map((text, i) => ({ text, count: counts[i] })) }, pairedFolders, wholeFolders };
      }
      // Parts cut anywhere, and the edits kept on them: one text, or none that can be read.
      if (!list.texts.every((text): text is string => typeof text === 'string') || list.edits.some((edit) => edit === undefined)) throw new Error(MISSING_PART);
      let text = list.texts.join('');
      for (const edit of list.edits) text = applyEdit(edit, text);
      return { bookmarks: { kind: 'text', text }, pairedFolders, wholeFolders };
    },

    holding(held) {
      parts = held;
      if (committed === undefined || committed.parts.length !== held.length) return;
      stored = new Map(held.map((part, i) => [part.id, committed!.parts[i]]));
      // Parts a killed write left unnamed.
      sweepLater();
    },

    dropOverflow() {
      void inTurn(() =>
        db.clear().catch(() => {
          // A stale copy is harmless while local storage stands for the library.
        }),
      false);
    },

    write(change) {
      if (change.bookmarks !== undefined) parts = change.bookmarks;
      if (change.folders !== undefined) folders = change.folders;
      const length = BOOKMARKS_KEY.length + FOLDERS_KEY.length + partsLength(parts) + folders.length;
      if (length <= LOCAL_STORAGE_LIMIT && writeLocal(change)) return Promise.resolve(true);
      // Refused (quota): what local storage holds stays in place until IndexedDB has the lists.
      return inTurn(writeOverflow);
    },

    keepAside(key, text) {
      try {
        if (key.length + text.length <= LOCAL_STORAGE_LIMIT) {
          local().setItem(key, text);
          return Promise.resolve(true);
        }
      } catch {
        // Refused: kept whole in IndexedDB instead.
      }
      return inTurn(async () => {
        try {
          await db.put(key, text);
          local().setItem(key, OVERFLOW_MARKER);
          return true;
        } catch {
          return false;
        }
      });
    },

    async idle() {
      while (underway.size > 0) await Promise.allSettled([...underway]);
    },
  };
}
