import { describe, expect, it, vi } from 'vitest';
import { createListParts } from './list-parts';
import { LOCAL_STORAGE_LIMIT, OVERFLOW_MARKER, createListStorage, type LibraryWrite } from './list-storage';
import { readStoredLibrary } from './stored-library';
import type { Bookmark } from '../records/types';
import { heldOverflow, quotaStorage } from '../../../tests/web-support/storage-fixture';

const record = (i: number, folder = 'F'): Bookmark => ({ id: `b${i}`, title: `${'t'.repeat(400)}${i}`, url: `https://${i}.example/`, folder, tags: [], addedAt: '', favicon: '' });
const library = (n: number, folder = 'F') => Array.from({ length: n }, (_, i) => record(i, folder));

function setUp(quota = 100_000, refuse = false) {
  const local = quotaStorage(quota);
  const overflow = heldOverflow(refuse);
  const onUnsaved = vi.fn();
  const parts = createListParts<Bookmark>();
  const lists = createListStorage(() => local, overflow.db, onUnsaved, parts);
  const write = (bookmarks: readonly Bookmark[], folders: string[] = ['F']) => lists.write({ bookmarks, folders: JSON.stringify(folders) });
  return { local, overflow, onUnsaved, lists, parts, write };
}

// Lets the next transaction waiting finish, once whatever comes before it has run.
async function step(overflow: ReturnType<typeof heldOverflow>) {
  await new Promise((done) => setTimeout(done, 0));
  overflow.pending.shift()?.();
  await new Promise((done) => setTimeout(done, 0));
}

// What a new run reads from `local` and a copy of IndexedDB as it stands: the lists, or null
// where the library cannot be read.
async function readAgain(local: ReadonlyMap<string, string>, data: ReadonlyMap<string, unknown>) {
  const items = quotaStorage(Infinity);
  for (const [key, value] of local) items.setItem(key, value);
  const overflow = heldOverflow();
  for (const [key, value] of data) overflow.data.set(key, value);
  const reading = readStoredLibrary(createListStorage(() => items, overflow.db, vi.fn()), () => items, vi.fn());
  await overflow.settle();
  const read = await reading;
  return read.library === null ? null : { bookmarks: JSON.stringify(read.library.bookmarks), folders: JSON.stringify(read.library.folders) };
}

describe('list storage', () => {
  it('keeps a library that fits in local storage as the parts joined, without touching IndexedDB', async () => {
    const { local, overflow, write } = setUp();
    expect(await write(library(3), ['F', 'G'])).toBe(true);
    expect(local.items.get('quillon-bookmarks')).toBe(JSON.stringify(library(3)));
    expect(local.items.get('quillon-folders')).toBe('["F","G"]');
    expect(overflow.pending).toHaveLength(0);
  });

  it('writes a refused library to IndexedDB in order: new parts, then the list naming them and the folders, then the markers', async () => {
    const { local, overflow, write } = setUp(1000);
    void write(library(1));
    const written = write(library(300));
    // Until IndexedDB has named the new parts, the older values are what a new run reads.
    expect(local.items.get('quillon-bookmarks')).toBe(JSON.stringify(library(1)));
    await step(overflow);
    expect(overflow.data.has('quillon-bookmarks')).toBe(false);
    await overflow.settle();
    expect(await written).toBe(true);
    expect(local.items.get('quillon-bookmarks')).toBe(OVERFLOW_MARKER);
    expect(local.items.get('quillon-folders')).toBe(OVERFLOW_MARKER);
    expect(await readAgain(local.items, overflow.data)).toEqual({ bookmarks: JSON.stringify(library(300)), folders: '["F"]' });
  });

  it('writes only the parts an edit changed, and deletes the parts no longer named only after the new list is stored', async () => {
    const { overflow, write } = setUp(1000);
    const all = library(3000);
    void write(all);
    await overflow.settle();
    const before = [...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:'));
    const edited = all.slice();
    edited.splice(1500, 1);
    const writing = write(edited);
    // One new part under a fresh number; nothing of the stored list touched yet.
    await step(overflow);
    const added = [...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:') && !before.includes(key));
    expect(added).toHaveLength(1);
    expect(before.every((key) => overflow.data.has(key))).toBe(true);
    await step(overflow); // the list
    expect(await writing).toBe(true);
    expect(before.every((key) => overflow.data.has(key))).toBe(true);
    await overflow.settle();
    const named = (overflow.data.get('quillon-bookmarks') as { parts: number[] }).parts.map((n) => `quillon-bookmarks:${n}`);
    expect([...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:')).sort()).toEqual(named.sort());
    expect(before.filter((key) => !named.includes(key))).toHaveLength(1);
  });

  // A kill at any step of a run of writes (local storage's own commit coming late or not at all)
  // leaves both lists from one state: never the records of a move without its folders.
  it('leaves both lists old or both new wherever a kill falls, in local storage and in IndexedDB', async () => {
    const { local, overflow, write } = setUp(5000);
    const states: [Bookmark[], string[]][] = [
      [library(2), ['F']],
      [library(200), ['F']],
      [library(200, 'G'), ['G']],
      [library(201, 'G'), ['G', 'H']],
      [library(1, 'H'), ['H']],
    ];
    const expected = (i: number) => ({ bookmarks: JSON.stringify(states[i][0]), folders: JSON.stringify(states[i][1]) });
    void write(...states[0]);
    await overflow.settle();
    for (let i = 1; i < states.length; i++) {
      const committedLocal = new Map(local.items);
      const seen = new Set<string>();
      const look = async () => {
        for (const items of [committedLocal, local.items]) seen.add(JSON.stringify(await readAgain(items, overflow.data)));
      };
      const written = write(...states[i]);
      await look();
      while (overflow.pending.length > 0) {
        overflow.pending.shift()!();
        await new Promise((done) => setTimeout(done, 0));
        await look();
      }
      expect(await written).toBe(true);
      expect([...seen].every((s) => s === JSON.stringify(expected(i - 1)) || s === JSON.stringify(expected(i)))).toBe(true);
      expect(await readAgain(local.items, overflow.data)).toEqual(expected(i));
    }
  });

  describe('a change of records all over a long library', () => {
    // Longer than local storage holds, in about two dozen parts; a folder's records lie in every part.
    const long = Array.from({ length: 2000 }, (_, i) => ({ ...record(i, `F${i % 12}`), title: `${'w'.repeat(3000)}${i}` }));
    const moved = (list: readonly Bookmark[], to: string) => list.map((b) => (b.folder.endsWith('F0') ? { ...b, folder: `${to}/F0` } : b));
    const storedList = (overflow: ReturnType<typeof heldOverflow>) => overflow.data.get('quillon-bookmarks') as { parts: number[]; recordEdits?: number[] };
    const unnamed = (overflow: ReturnType<typeof heldOverflow>) => {
      const list = storedList(overflow);
      const named = new Set([...list.parts, ...(list.recordEdits ?? [])].map((n) => `quillon-bookmarks:${n}`));
      return [...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:') && !named.has(key));
    };
    const readBookmarks = async (local: ReturnType<typeof quotaStorage>, overflow: ReturnType<typeof heldOverflow>) => (await readAgain(local.items, overflow.data))?.bookmarks;
    // Runs the transactions waiting, one at a time, until `done` says so.
    async function until(overflow: ReturnType<typeof heldOverflow>, done: () => boolean, each: () => Promise<void> = async () => {}) {
      await vi.waitFor(async () => {
        await step(overflow);
        await each();
        expect(done()).toBe(true);
      }, { timeout: 20_000, interval: 0 });
    }

    it('is stored as an edit of the list before it, then as its parts while nothing waits, read as the old library or the new at every step', async () => {
      const { local, overflow, write } = setUp(1000);
      void write(long);
      await overflow.settle();
      const base = storedList(overflow).parts;
      const after = moved(long, 'G');
      const putRecords = vi.spyOn(overflow.db, 'putRecords');
      let stored: boolean | undefined;
      void write(after, ['G']).then((ok) => (stored = ok));
      const seen = new Set<string | undefined>();
      const look = async () => void seen.add(await readBookmarks(local, overflow));
      await until(overflow, () => stored !== undefined, look);
      expect(stored).toBe(true);
      // On disk as the records it changed, beside the parts it applies to.
      expect(storedList(overflow)).toMatchObject({ parts: base, recordEdits: [expect.any(Number)] });
      const [[firstWrite]] = putRecords.mock.calls;
      const edit = firstWrite.find((r) => r.key === 'quillon-bookmarks')!.value as { records: string };
      expect(edit.records.length).toBeLessThan(JSON.stringify(after).length / 8);
      await until(overflow, () => storedList(overflow).recordEdits === undefined && unnamed(overflow).length === 0, look);
      expect(putRecords.mock.calls.slice(1).every(([records]) => records.length === 1)).toBe(true);
      expect([...seen].every((s) => s === JSON.stringify(long) || s === JSON.stringify(after))).toBe(true);
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(after));
    });

    it('ends the parts\' write when a change comes meanwhile, writes the change first and leaves nothing unnamed', async () => {
      const { local, overflow, write } = setUp(1000);
      void write(long);
      await overflow.settle();
      const first = moved(long, 'G');
      let stored: boolean | undefined;
      void write(first).then((ok) => (stored = ok));
      await until(overflow, () => stored !== undefined);
      // Once the first part of the rewrite is stored, a change comes.
      const keys = overflow.data.size;
      await until(overflow, () => overflow.data.size > keys);
      const second = first.slice(1);
      const putRecords = vi.spyOn(overflow.db, 'putRecords');
      stored = undefined;
      void write(second).then((ok) => (stored = ok));
      await until(overflow, () => stored !== undefined);
      expect(stored).toBe(true);
      // The change waited for one part at most, and was written as a change of the list stored.
      expect(putRecords.mock.calls[0][0].map((r) => r.key)).toEqual(['quillon-bookmarks']);
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(second));
      await until(overflow, () => storedList(overflow).recordEdits === undefined && unnamed(overflow).length === 0);
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(second));
    });

    it('writes a folder made right after it as the folder list alone, the bookmarks\' parts not made', async () => {
      const { local, overflow, write, lists, parts } = setUp(1000);
      void write(long);
      await overflow.settle();
      const after = moved(long, 'G');
      let stored: boolean | undefined;
      void write(after, ['G']).then((ok) => (stored = ok));
      await until(overflow, () => stored !== undefined);
      const made = vi.spyOn(parts, 'parts');
      const putRecords = vi.spyOn(overflow.db, 'putRecords');
      stored = undefined;
      void lists.write({ folders: '["G","H"]' }).then((ok) => (stored = ok));
      expect(made).not.toHaveBeenCalled();
      made.mockRestore();
      await until(overflow, () => stored !== undefined);
      expect(stored).toBe(true);
      // Its own write holds the folder list alone (a part of the bookmarks' rewrite may come first).
      expect(putRecords.mock.calls.map(([records]) => records.map((r) => r.key).join())).toContain('quillon-folders');
      expect((await readAgain(local.items, overflow.data))?.folders).toContain('"H"');
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(after));
    });

    it('is read through a chain of edits, and written as parts once the chain is long', async () => {
      const { local, overflow, write } = setUp(1000);
      void write(long);
      await overflow.settle();
      const putRecords = vi.spyOn(overflow.db, 'putRecords');
      let list: readonly Bookmark[] = long;
      for (let i = 0; i < 9; i++) {
        list = moved(list, `M${i}`);
        let stored: boolean | undefined;
        void write(list).then((ok) => (stored = ok));
        // The next change comes before the parts of this one are written.
        await until(overflow, () => stored !== undefined);
        expect(stored).toBe(true);
        expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(list));
        expect(storedList(overflow).recordEdits?.length).toBe(i < 8 ? i + 1 : undefined);
      }
      const parts = storedList(overflow).parts.length;
      expect(putRecords.mock.calls.at(-1)![0].filter((r) => r.key === 'quillon-bookmarks')).toHaveLength(parts);
    });

    it('keeps the list before it readable when the disk fills, and stores it once there is room', async () => {
      const { local, overflow, write, onUnsaved } = setUp(1000);
      void write(long);
      await overflow.settle();
      overflow.state.full = true;
      const after = moved(long, 'G');
      let stored: boolean | undefined;
      void write(after).then((ok) => (stored = ok));
      await until(overflow, () => stored !== undefined);
      expect(stored).toBe(false);
      expect(onUnsaved).toHaveBeenCalledTimes(1);
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(long));
      overflow.state.full = false;
      const again = [...after, record(5000)];
      expect(await Promise.all([write(again), overflow.settle()]).then(([ok]) => ok)).toBe(true);
      expect(await readBookmarks(local, overflow)).toBe(JSON.stringify(again));
    });
  });

  it('keeps the stored list readable when the disk fills during a write, says so once, and writes again once there is room', async () => {
    const { local, overflow, write, onUnsaved } = setUp(1000);
    void write(library(300));
    await overflow.settle();
    overflow.state.full = true;
    const moved = write(library(300, 'G'), ['G']);
    const again = write(library(301, 'G'), ['G']);
    await overflow.settle();
    expect([await moved, await again]).toEqual([false, false]);
    expect(onUnsaved).toHaveBeenCalledTimes(1);
    expect(await readAgain(local.items, overflow.data)).toEqual({ bookmarks: JSON.stringify(library(300)), folders: '["F"]' });
    overflow.state.full = false;
    expect(await Promise.all([write(library(302, 'G'), ['G']), overflow.settle()]).then(([ok]) => ok)).toBe(true);
    expect(await readAgain(local.items, overflow.data)).toEqual({ bookmarks: JSON.stringify(library(302, 'G')), folders: '["G"]' });
    // What the failed writes left is gone with the parts no longer named.
    const named = (overflow.data.get('quillon-bookmarks') as { parts: number[] }).parts.length;
    expect([...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:'))).toHaveLength(named);
  });

  it('sweeps at start the parts a killed write left unnamed', async () => {
    const { local, overflow, write } = setUp(1000);
    void write(library(300));
    await overflow.settle();
    overflow.data.set('quillon-bookmarks:999', 'left by a kill');
    const parts = createListParts<Bookmark>();
    const next = createListStorage(() => local, overflow.db, vi.fn(), parts);
    const reading = readStoredLibrary(next, () => local, vi.fn(), parts);
    await overflow.settle();
    expect((await reading).library?.bookmarks).toHaveLength(300);
    await overflow.settle();
    expect(overflow.data.has('quillon-bookmarks:999')).toBe(false);
    expect(await readAgain(local.items, overflow.data)).toEqual({ bookmarks: JSON.stringify(library(300)), folders: '["F"]' });
  });

  it('writes nothing for a library read as it was stored, and after an edit only the part it touched', async () => {
    const { local, overflow, write } = setUp(1000);
    void write(library(3000));
    await overflow.settle();
    const putRecords = vi.spyOn(overflow.db, 'putRecords');
    const parts = createListParts<Bookmark>();
    const next = createListStorage(() => local, overflow.db, vi.fn(), parts);
    const reading = readStoredLibrary(next, () => local, vi.fn(), parts);
    await overflow.settle();
    const read = (await reading).library!;
    const writeAgain = (change: LibraryWrite) => Promise.all([next.write(change), overflow.settle()]).then(([ok]) => ok);
    expect(await writeAgain({ bookmarks: read.bookmarks, folders: JSON.stringify(read.folders) })).toBe(true);
    expect(putRecords).not.toHaveBeenCalled();
    expect(await writeAgain({ bookmarks: read.bookmarks.slice(1) })).toBe(true);
    expect(putRecords.mock.calls.map(([records]) => records.length)).toEqual([1]);
  });

  it('brings the library back to local storage when it fits again, the IndexedDB copy dropped by the next read', async () => {
    const { local, overflow, write } = setUp(5000);
    void write(library(200));
    await overflow.settle();
    expect(await write(library(2), ['F', 'G'])).toBe(true);
    expect(local.items.get('quillon-folders')).toBe('["F","G"]');
    expect(overflow.data.has('quillon-bookmarks')).toBe(true);
    const reading = readStoredLibrary(createListStorage(() => local, overflow.db, vi.fn()), () => local, vi.fn());
    await overflow.settle();
    expect((await reading).library?.bookmarks).toHaveLength(2);
    await overflow.settle();
    expect(overflow.data.size).toBe(0);
  });

  it('answers false, without rejecting, and warns once when IndexedDB refuses too, the old values kept', async () => {
    const { local, overflow, write, onUnsaved } = setUp(1000, true);
    void write(library(1));
    const written = [write(library(300)), write(library(301))];
    await overflow.settle();
    expect(await Promise.all(written)).toEqual([false, false]);
    expect(onUnsaved).toHaveBeenCalledTimes(1);
    expect(local.items.get('quillon-bookmarks')).toBe(JSON.stringify(library(1)));
  });

  it('does not offer local storage a library longer than it can ever hold', async () => {
    const local = quotaStorage(Infinity);
    const setItem = vi.spyOn(local, 'setItem');
    const overflow = heldOverflow();
    const lists = createListStorage(() => local, overflow.db, vi.fn());
    const long = [{ ...record(0), title: 'x'.repeat(LOCAL_STORAGE_LIMIT) }];
    void lists.write({ bookmarks: long, folders: '[]' });
    expect(setItem).not.toHaveBeenCalled();
    await overflow.settle();
    expect(setItem.mock.calls).toEqual([
      ['quillon-bookmarks', OVERFLOW_MARKER],
      ['quillon-folders', OVERFLOW_MARKER],
    ]);
  });

  it('does not write back the very text it read from local storage, and writes every later change', async () => {
    const { local, lists } = setUp();
    local.setItem('quillon-folders', '["A"]');
    const setItem = vi.spyOn(local, 'setItem');
    lists.read('quillon-folders');
    expect(await lists.write({ folders: '["A"]' })).toBe(true);
    expect(setItem).not.toHaveBeenCalled();
    await lists.write({ folders: '["A"]' });
    expect(setItem).toHaveBeenCalledWith('quillon-folders', '["A"]');
  });

  it('keeps a library that fits again in local storage when a write to IndexedDB begun before it ends after it', async () => {
    const { local, overflow, write } = setUp(5000);
    void write(library(2));
    const long = write(library(200));
    await vi.waitFor(() => expect(overflow.pending.length).toBeGreaterThan(0));
    expect(await write(library(3))).toBe(true);
    await overflow.settle();
    expect(await long).toBe(true);
    expect(local.items.get('quillon-bookmarks')).toBe(JSON.stringify(library(3)));
    expect(await readAgain(local.items, overflow.data)).toEqual({ bookmarks: JSON.stringify(library(3)), folders: '["F"]' });
  });

  it('answers false and leaves both lists as stored when the bookmarks cannot be made into text', async () => {
    const { local, write, onUnsaved } = setUp();
    expect(await write(library(2), ['F'])).toBe(true);
    const broken = { ...record(9), toJSON: () => { throw new RangeError('Invalid string length'); } } as Bookmark;
    expect(await write([...library(2), broken], ['F', 'G'])).toBe(false);
    expect(onUnsaved).toHaveBeenCalledTimes(1);
    expect(local.items.get('quillon-bookmarks')).toBe(JSON.stringify(library(2)));
    expect(local.items.get('quillon-folders')).toBe('["F"]');
  });

  it('idles only once every write begun has ended', async () => {
    const { overflow, lists, write } = setUp(1000);
    const written = write(library(300));
    let idle = false;
    void lists.idle().then(() => (idle = true));
    await new Promise((done) => setTimeout(done, 0));
    expect(idle).toBe(false);
    await overflow.settle();
    expect(await written).toBe(true);
    await lists.idle();
  });
});
