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

// A check the program could not make (it was busy with others, the reply was lost) is made again,
// for about as long as the program itself waits for the engine; one never made is not taken as kept.
export const CHECK_ATTEMPTS = 20;
const retryDelayMs = (attempt: number) => Math.min(100 * 2 ** attempt, 2000);
const pauseFor = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

// One question to the program: its answer, 'changed' when the lists changed while it was asked,
// 'absent' when no program takes checks here, or undefined when it gave none.
async function askOnce(storage: () => Storage): Promise<DataFolderProblem | 'changed' | 'absent' | undefined> {
  const items = await heldNow(storage());
  let response: Response;
  try {
    response = await fetch(STORAGE_CHECK_ENDPOINT, { method: 'POST', body: JSON.stringify({ items }) });
  } catch {
    // The program answers every check of the app's own pages; a page it never reaches has no program.
    return 'absent';
  }
  // Busy with other checks, or an answer lost on the way: asked again.
  if (!response.ok) return undefined;
  const reply: unknown = await response.json().catch(() => null);
  const problem = (reply as { problem?: unknown } | null)?.problem;
  // Changes made while the engine was waited for are checked in their turn.
  if (problem === 'unkept' && !sameItems(items, await heldNow(storage()))) return 'changed';
  return problem === '' || problem === 'full' || problem === 'unwritable' || problem === 'unkept' ? problem : undefined;
}

/**
 * The engine writes local storage to disk on its own schedule and tells the page nothing when
 * that fails: the program reads back what the engine committed and answers once it holds what
 * the page holds now, or plainly will not. Without the program there is nothing to ask.
 */
export async function dataFolderProblem(
  storage: () => Storage = () => window.localStorage,
  pause: (ms: number) => Promise<void> = pauseFor,
): Promise<DataFolderProblem> {
  // The program's bridge is in the app's own pages alone, and the program answers only them.
  if (window.__QUILLON__ === undefined) return '';
  for (let attempt = 0; attempt < CHECK_ATTEMPTS; ) {
    const answer = await askOnce(storage).catch(() => undefined);
    if (answer === 'absent') return '';
    if (answer === 'changed') continue;
    if (answer !== undefined) return answer;
    await pause(retryDelayMs(attempt++));
  }
  return 'unkept';
}
