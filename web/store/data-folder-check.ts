import { BOOKMARKS_KEY, FOLDERS_KEY } from './storage-keys';

/**
 * What keeps the changes written so far from being on disk: nothing, a full disk, a data folder
 * that takes no writes, or a write the engine did not keep in time for another reason.
 */
export type DataFolderProblem = '' | 'full' | 'unwritable' | 'unkept';

// The program answers checks posted here: the scheme shell_texts.hpp registers.
export const STORAGE_CHECK_ENDPOINT = 'quillon-storage://localhost/';

// The library's own lists; what else the page keeps is a setting that holds for the run anyway.
const CHECKED_KEYS = [BOOKMARKS_KEY, FOLDERS_KEY];

type ItemDigest = { length: number; sha256: string } | null;

/** The digest the program compares with the engine's file, which keeps each value as UTF-16 units. */
export async function itemDigest(value: string | null): Promise<ItemDigest> {
  if (value === null) return null;
  const units = new Uint16Array(value.length);
  for (let i = 0; i < value.length; i++) units[i] = value.charCodeAt(i);
  // Typed arrays take the machine's byte order; the engine's file is little-endian, as are the
  // machines the program is built for.
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', units));
  return { length: value.length, sha256: Array.from(sum, (byte) => byte.toString(16).padStart(2, '0')).join('') };
}

async function heldNow(storage: Storage): Promise<Record<string, ItemDigest>> {
  const items: Record<string, ItemDigest> = {};
  for (const key of CHECKED_KEYS) items[key] = await itemDigest(storage.getItem(key));
  return items;
}

const sameItems = (a: Record<string, ItemDigest>, b: Record<string, ItemDigest>) => JSON.stringify(a) === JSON.stringify(b);

/**
 * The engine writes local storage to disk on its own schedule and tells the page nothing when
 * that fails: the program reads back what the engine committed and answers once it holds what
 * the page holds now, or plainly will not. Without the program there is nothing to ask.
 */
export async function dataFolderProblem(storage: () => Storage = () => window.localStorage): Promise<DataFolderProblem> {
  // The program's bridge is in the app's own pages alone, and the program answers only them.
  if (window.__QUILLON__ === undefined) return '';
  try {
    for (;;) {
      const items = await heldNow(storage());
      const response = await fetch(STORAGE_CHECK_ENDPOINT, { method: 'POST', body: JSON.stringify({ items }) });
      if (!response.ok) return '';
      const reply: unknown = await response.json();
      const problem = (reply as { problem?: unknown } | null)?.problem;
      // Changes made while the engine was waited for are checked in their turn.
      if (problem === 'unkept' && !sameItems(items, await heldNow(storage()))) continue;
      return problem === 'full' || problem === 'unwritable' || problem === 'unkept' ? problem : '';
    }
  } catch {
    // A check that cannot be made is no evidence of a lost write.
    return '';
  }
}
