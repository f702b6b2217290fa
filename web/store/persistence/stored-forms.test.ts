import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { describe, expect, it, vi } from 'vitest';
import { createListParts } from './list-parts';
import { createListStorage } from './list-storage';
import { recordName } from './overflow-db';
import { readStoredLibrary } from './stored-library';
import type { Bookmark } from '../records/types';
import { heldOverflow, quotaStorage } from '../../../tests/web-support/storage-fixture';

/**
 * Every form a library was ever stored in: local storage and IndexedDB as the program left them,
 * and what the library read from them must be. The first four were written before it kept parts
 * of whole records (commit 4b07309, in Chromium); `partsOfWholeRecords` and `partsWithRecordEdits`
 * (a folder's move stored as an edit, its parts not yet written) as its list storage writes them.
 */
interface StoredForm {
  local: Record<string, string>;
  indexedDB: [string | [string, number], unknown][];
  bookmarks: { count: number; sha256: string };
  folders: string[];
}
const forms = JSON.parse(gunzipSync(readFileSync(join(process.cwd(), 'tests/web-support/stored-forms.json.gz'))).toString('utf8')) as Record<string, StoredForm>;
const digest = (value: unknown) => createHash('sha256').update(JSON.stringify(value)).digest('hex');

function seeded(form: StoredForm, change?: (data: Map<string, unknown>) => void) {
  const local = quotaStorage(20_000);
  for (const [key, value] of Object.entries(form.local)) local.setItem(key, value);
  const overflow = heldOverflow();
  for (const [key, value] of form.indexedDB) overflow.data.set(typeof key === 'string' ? key : recordName(key[0], key[1]), value);
  change?.(overflow.data);
  const start = async () => {
    const parts = createListParts<Bookmark>();
    const lists = createListStorage(() => local, overflow.db, vi.fn(), parts);
    const logError = vi.fn();
    const reading = readStoredLibrary(lists, () => local, logError, parts);
    await overflow.settle();
    return { read: await reading, lists, parts, logError };
  };
  return { local, overflow, start };
}

const recordEditOf = (data: Map<string, unknown>) => (data.get('quillon-bookmarks') as { recordEdits: number[] }).recordEdits[0];

describe('every stored form', () => {
  it.each(Object.keys(forms))('%s: reads as it was written, and its first edit stores it as parts of whole records once', async (name) => {
    const form = forms[name];
    const { local, overflow, start } = seeded(form);
    const { read, lists } = await start();
    if (read.library === null) throw new Error('the stored form did not load');
    expect(read.notice).toBeNull();
    expect(read.library.bookmarks).toHaveLength(form.bookmarks.count);
    expect(digest(read.library.bookmarks)).toBe(form.bookmarks.sha256);
    expect(read.library.folders.slice(0, form.folders.length)).toEqual(form.folders);

    const edited = read.library.bookmarks.slice(1);
    const write = (bookmarks: readonly Bookmark[]) => Promise.all([lists.write({ bookmarks, folders: JSON.stringify(read.library.folders) }), overflow.settle()]).then(([ok]) => ok);
    expect(await write(edited)).toBe(true);
    const next = createListStorage(() => local, overflow.db, vi.fn());
    const reading = readStoredLibrary(next, () => local, vi.fn());
    await overflow.settle();
    const after = await reading;
    expect(after.library && digest(after.library.bookmarks)).toBe(digest(edited));
    expect(after.library?.folders).toEqual(read.library.folders);
    const list = overflow.data.get('quillon-bookmarks') as { parts: number[]; counts?: number[]; edits?: number[]; recordEdits?: number[] } | string | undefined;
    if (local.items.get('quillon-bookmarks')?.startsWith('[')) return;
    // Kept in IndexedDB: parts of whole records, and nothing under the key that the list does not name.
    if (typeof list !== 'object') throw new Error('no list of parts');
    expect(list.counts).toHaveLength(list.parts.length);
    expect(list.edits).toBeUndefined();
    expect(list.recordEdits).toBeUndefined();
    const named = new Set(list.parts.map((n) => recordName('quillon-bookmarks', n)));
    expect([...overflow.data.keys()].filter((key) => key.startsWith('quillon-bookmarks:')).every((key) => named.has(key))).toBe(true);
    // From then on an edit writes only what it touched.
    const putRecords = vi.spyOn(overflow.db, 'putRecords');
    expect(await write(edited.slice(0, -1))).toBe(true);
    expect(putRecords.mock.calls.flatMap(([records]) => records).filter((r) => r.key === 'quillon-bookmarks').length).toBeLessThanOrEqual(1);
  });

  // A form that cannot be read is told as such and left exactly as it was.
  it.each([
    ['parts cut anywhere, one of them missing', 'partsCutAnywhere', (data: Map<string, unknown>) => data.delete('quillon-bookmarks:2')],
    ['parts with edits, an edit missing', 'partsWithEdits', (data: Map<string, unknown>) => data.delete('quillon-bookmarks:4')],
    ['parts with edits, an edit reaching past the text', 'partsWithEdits', (data: Map<string, unknown>) => data.set('quillon-bookmarks:4', [0, 10_000_000])],
    ['parts with record edits, the edit missing', 'partsWithRecordEdits', (data: Map<string, unknown>) => data.delete(`quillon-bookmarks:${recordEditOf(data)}`)],
    ['parts with record edits, the edit reaching past the list', 'partsWithRecordEdits', (data: Map<string, unknown>) => data.set(`quillon-bookmarks:${recordEditOf(data)}`, { runs: [0, 10_000_000], records: '[]' })],
    ['parts with record edits, a part it reads through damaged', 'partsWithRecordEdits', (data: Map<string, unknown>) => data.set('quillon-bookmarks:3', 'damaged')],
  ])('%s: cannot be read, and nothing is overwritten', async (_name, form, damage) => {
    const { overflow, start } = seeded(forms[form], damage);
    const before = new Map(overflow.data);
    const { read } = await start();
    expect(read).toEqual({ library: null, canStartOver: true });
    await overflow.settle();
    expect(overflow.data).toEqual(before);
  });
});
