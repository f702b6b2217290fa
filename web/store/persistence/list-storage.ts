// The write path of a change, as the shapes it passes through:
//
//   records (the library)  --list-parts-->  parts of whole records, each kept part the same object
//     --list-storage-->  local storage: the parts joined, under each list's key (while it fits)
//                    or IndexedDB: new parts under fresh numbers  ->  the list of parts, naming
//                       the folder text beside them  ->  later, parts no longer named deleted
//   A change of records all over a long list goes to IndexedDB as an edit of the list before it
//   (list-edits), named by the list beside the parts it applies to; its parts follow in slices.
import { changesBetween } from '../records/record-changes';
import type { Bookmark } from '../records/types';
import { inSlices } from '../scheduling/work-slices';
import { MISSING_PART, applyTextEdit, editedParts, recordEdit, recordEditSteps, worthAnEdit, type ReadPart, type RecordEdit } from './list-edits';
import { createListParts, keptParts, type ListPart, type ListParts } from './list-parts';
import { createOverflowDb, namesIn, recordName, type OverflowDb, type PartList } from './overflow-db';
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

export type { ReadPart } from './list-edits';

/** The bookmarks as IndexedDB holds them: one text, parts of whole records, or nothing. */
export type OverflowBookmarks = { kind: 'text'; text: string } | { kind: 'records'; parts: readonly ReadPart[]; edited: boolean } | { kind: 'none' };

export interface OverflowLibrary {
  bookmarks: OverflowBookmarks;
  /** Set where the bookmarks' list names the folder text written with it: the two are one state. */
  pairedFolders?: { text: string | undefined };
  /** A folder list kept whole under its key, as an earlier version wrote it. */
  wholeFolders: string | undefined;
}

/** What a change gives storage: the lists it changed, the folder list as its text. */
export interface LibraryWrite {
  bookmarks?: readonly Bookmark[];
  folders?: string;
}

export interface ListStorage {
  read(key: ListKey): LocalList;
  /** What IndexedDB holds of the library; rejects when IndexedDB fails or a stored form cannot be read. */
  readOverflow(): Promise<OverflowLibrary>;
  /** The bookmarks as read, and the parts they were read from: the next write names them again. */
  holding(list: readonly Bookmark[], parts: readonly ListPart[]): void;
  /**
   * Makes ahead, a few hundred records a step, what the write of `list` will need, so that the
   * page draws in between.
   */
  steps(list: readonly Bookmark[]): Iterator<void, void, void>;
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

// Edits a list is read through, at most: past them its parts are written.
const MOST_EDITS = 8;

/**
 * Keeps the library in local storage while both lists fit, and in IndexedDB, both lists
 * together, once local storage refuses them. `onUnsaved` runs once, the first time a write is
 * not taken. Writes to IndexedDB run one after another, each on the lists as they are when it
 * begins.
 */
export function createListStorage(
  local: () => KeyValueStorage,
  db: OverflowDb = createOverflowDb(),
  onUnsaved: () => void = () => {},
  listParts: ListParts<Bookmark> = createListParts<Bookmark>(),
): ListStorage {
  let list: readonly Bookmark[] = [];
  let folders = '[]';
  // What a read found in local storage, until the key is first written: writing the same text
  // back would only cost a copy of the whole list.
  const asRead = new Map<string, string>();
  // Keys whose local value is the marker.
  const marked = new Set<ListKey>();
  // The list IndexedDB reads; the parts it names, in its order; and the bookmarks it reads as,
  // where known, which its edits are of.
  let committed: PartList | undefined;
  let committedParts: readonly ListPart[] = [];
  let committedList: readonly Bookmark[] | undefined;
  // Parts written ahead of a list that names them.
  const written = new Map<number, number>();
  // The edit from the list IndexedDB reads to a later one, once made ahead.
  let madeEdit: { base: readonly Bookmark[]; list: readonly Bookmark[]; edit: RecordEdit } | undefined;
  let storedFolders: string | undefined;
  let lastNumber = 0;
  let chain = Promise.resolve();
  const underway = new Set<Promise<unknown>>();
  let writesCalled = 0;
  // Writes local storage took: one taken while a write to IndexedDB was under way is the newer.
  let localWrites = 0;
  let sweepWaiting = false;
  let tidyWanted = false;
  let tidying = false;
  let warned = false;
  const warnOnce = () => {
    if (warned) return;
    warned = true;
    onUnsaved();
  };

  // Which record holds each part of the list IndexedDB reads.
  const storedNumbers = () => new Map(committedParts.map((part, i) => [part.id, committed!.parts[i]]));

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
      const named = new Set(namesIn(committed));
      for (const n of written.values()) named.add(recordName(BOOKMARKS_KEY, n));
      await db.sweep(named).catch(() => {
        // Left for a later sweep: what is named stays readable either way.
      });
    }, false);
  }

  // The changes from the list IndexedDB reads to `next`, where they are better stored as an edit
  // of it: a change of records all over a long list, or any change while edits are kept.
  function editOf(next: readonly Bookmark[]) {
    if (committed === undefined || committedList === undefined || next === committedList) return undefined;
    const edits = committed.recordEdits?.length ?? 0;
    if (edits >= MOST_EDITS) return undefined;
    const length = partsLength(committedParts);
    const count = committedParts.reduce((n, part) => n + part.count, 0);
    // One that fits goes back to local storage, which holds no edits.
    if (count === 0 || (next.length * length) / count <= LOCAL_STORAGE_LIMIT) return undefined;
    const changes = changesBetween(committedList, next);
    if (edits > 0) return changes;
    return worthAnEdit(changes, committedParts, keptParts(changes, committedParts)) ? changes : undefined;
  }

  function foldersRecord(folderText: string, records: { key: string; number: number; value: unknown }[]): number {
    if (committed?.folders !== undefined && folderText === storedFolders) return committed.folders;
    const number = ++lastNumber;
    records.push({ key: FOLDERS_KEY, number, value: folderText });
    return number;
  }

  // Names `next` as the list IndexedDB reads once the records it needs are stored.
  async function commitWith(records: readonly { key: string; number: number; value: unknown }[], next: PartList): Promise<void> {
    if (records.length > 0) await db.putRecords(records);
    await db.commit(next);
    committed = next;
    written.clear();
  }

  async function writeOverflow(): Promise<boolean> {
    const target = list;
    const folderText = folders;
    const localBefore = localWrites;
    const records: { key: string; number: number; value: unknown }[] = [];
    const changes = editOf(target);
    try {
      if (target === committedList) {
        // Stored already, maybe by a write of a later change that came first: the folder list alone.
        if (folderText !== storedFolders) await commitWith(records, { ...committed!, folders: foldersRecord(folderText, records) });
      } else if (changes !== undefined) {
        const number = ++lastNumber;
        const ahead = madeEdit;
        madeEdit = undefined;
        const edit = ahead !== undefined && ahead.base === committedList && ahead.list === target ? ahead.edit : recordEdit(changes);
        records.push({ key: BOOKMARKS_KEY, number, value: edit });
        const edits = [...(committed!.recordEdits ?? []), number];
        await commitWith(records, { ...committed!, folders: foldersRecord(folderText, records), recordEdits: edits });
      } else {
        const made = listParts.parts(target);
        const stored = storedNumbers();
        const next = new Map<number, number>();
        for (const part of made) {
          let n = stored.get(part.id) ?? written.get(part.id);
          if (n === undefined) {
            n = ++lastNumber;
            records.push({ key: BOOKMARKS_KEY, number: n, value: part.text });
          }
          next.set(part.id, n);
        }
        const numbers = made.map((part) => next.get(part.id)!);
        const foldersNumber = foldersRecord(folderText, records);
        const same = committed !== undefined && committed.recordEdits === undefined && records.length === 0 && numbers.length === committed.parts.length && numbers.every((n, i) => n === committed!.parts[i]);
        if (!same) await commitWith(records, { parts: numbers, counts: made.map((part) => part.count), folders: foldersNumber });
        committedParts = made;
      }
      committedList = target;
      storedFolders = folderText;
      if (committed!.recordEdits !== undefined) tidyLater();
    } catch {
      warnOnce();
      return false;
    } finally {
      sweepLater();
    }
    // A library that fits again went to local storage meanwhile: its text stays what is read.
    if (localWrites !== localBefore) return true;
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

  // The parts of a list stored as edits are written while no change waits, a part a transaction
  // so that a change waits behind one part at most, and named once all are stored. A change
  // given meanwhile ends the round: its own write takes what was written.
  function tidyLater(): void {
    tidyWanted = true;
    if (tidying) return;
    tidying = true;
    void (async () => {
      while (tidyWanted) {
        tidyWanted = false;
        await tidy().catch(() => {
          // What is named stays readable; the next edit tries again.
        });
      }
      tidying = false;
    })();
  }

  async function tidy(): Promise<void> {
    const began = writesCalled;
    const target = list;
    const wanted = () => writesCalled === began && committedList === target && committed?.recordEdits !== undefined;
    if (!wanted() || !(await inSlices(listParts.steps(target), wanted))) return;
    const made = listParts.parts(target);
    const stored = storedNumbers();
    for (const part of made) {
      if (stored.has(part.id) || written.has(part.id)) continue;
      const put = await inTurn(async () => {
        if (!wanted()) return false;
        const number = ++lastNumber;
        await db.putRecords([{ key: BOOKMARKS_KEY, number, value: part.text }]);
        written.set(part.id, number);
        return true;
      }, false);
      if (!put) return;
    }
    await inTurn(async () => {
      if (!wanted()) return;
      const named = storedNumbers();
      const numbers = made.map((part) => named.get(part.id) ?? written.get(part.id)!);
      await commitWith([], { parts: numbers, counts: made.map((part) => part.count), folders: committed!.folders });
      committedParts = made;
    }, false);
    sweepLater();
  }

  // Both lists, or those that changed while both live here already.
  function writeLocal(change: LibraryWrite, parts: readonly ListPart[]): boolean {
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
        localWrites++;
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
      committedParts = [];
      committedList = undefined;
      written.clear();
      storedFolders = undefined;
      const [{ list: read, numbers }, wholeFolders] = await Promise.all([db.readList(), db.get(FOLDERS_KEY)]);
      for (const n of numbers) lastNumber = Math.max(lastNumber, n);
      if (read.kind === 'none') return { bookmarks: { kind: 'none' }, wholeFolders };
      if (read.kind === 'text') return { bookmarks: { kind: 'text', text: read.text }, wholeFolders };
      const pairedFolders = read.folders === undefined ? undefined : { text: typeof read.foldersText === 'string' ? read.foldersText : undefined };
      if (read.counts !== undefined) {
        const counts = read.counts;
        if (pairedFolders?.text !== undefined) storedFolders = pairedFolders.text;
        const parts = read.texts.map((text, i) => ({ text, count: counts[i] }));
        const edits = read.recordEdits;
        committed = { parts: [...read.parts], counts: [...counts], folders: read.folders, ...(edits.length > 0 && { recordEdits: [...read.recordEditNumbers] }) };
        if (edits.length === 0) return { bookmarks: { kind: 'records', parts, edited: false }, pairedFolders, wholeFolders };
        if (edits.some((edit) => edit === undefined)) throw new Error(MISSING_PART);
        return { bookmarks: { kind: 'records', parts: editedParts(parts, edits), edited: true }, pairedFolders, wholeFolders };
      }
      // Parts cut anywhere, and the edits kept on them: one text, or none that can be read.
      if (!read.texts.every((text): text is string => typeof text === 'string') || read.edits.some((edit) => edit === undefined)) throw new Error(MISSING_PART);
      let text = read.texts.join('');
      for (const edit of read.edits) text = applyTextEdit(edit, text);
      return { bookmarks: { kind: 'text', text }, pairedFolders, wholeFolders };
    },

    holding(held, parts) {
      list = held;
      if (committed === undefined || committed.recordEdits !== undefined || committed.parts.length !== parts.length) return;
      committedList = held;
      committedParts = parts;
      // Parts a killed write left unnamed.
      sweepLater();
    },

    steps(next) {
      const changes = editOf(next);
      if (changes === undefined) return listParts.steps(next);
      const base = committedList!;
      return recordEditSteps(changes, (edit) => (madeEdit = { base, list: next, edit }));
    },

    dropOverflow() {
      void inTurn(() =>
        db.clear().catch(() => {
          // A stale copy is harmless while local storage stands for the library.
        }),
      false);
    },

    write(change) {
      writesCalled++;
      if (change.bookmarks !== undefined) list = change.bookmarks;
      if (change.folders !== undefined) folders = change.folders;
      // Bookmarks IndexedDB holds already, or a change of them stored as an edit, never fit local
      // storage: their parts need not be made to tell.
      if (list !== committedList && editOf(list) === undefined) {
        let parts: readonly ListPart[];
        try {
          parts = listParts.parts(list);
        } catch {
          // A list that cannot be made into text: both lists stay as stored, from one state.
          warnOnce();
          return Promise.resolve(false);
        }
        const length = BOOKMARKS_KEY.length + FOLDERS_KEY.length + partsLength(parts) + folders.length;
        if (length <= LOCAL_STORAGE_LIMIT && writeLocal(change, parts)) return Promise.resolve(true);
      }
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
