import { FolderDepthCuts, type Bookmark } from '../store/records';
import { readBookmarkList } from '../store/persistence';
import { base64ToBytes, bytesToBase64 } from './base64';

export const BOOKMARKS_FILE_PATH = 'bookmarks.json';

/**
 * The repository file's text: an indented JSON array of the bookmarks in library order.
 * Lone surrogates come out escaped, so the text always encodes as UTF-8.
 */
export function bookmarksFileText(bookmarks: readonly Bookmark[]): string {
  return JSON.stringify(bookmarks, null, 2);
}

/** The file as it travels in a write: UTF-8, then base64. */
export function encodeFileContent(text: string): string {
  return bytesToBase64(utf8Bytes(text));
}

/**
 * The UTF-8 bytes of a text, encoded into a buffer sized for mostly-ASCII text, since `encode` is
 * slower at a large library's text; the buffer grows in the rare case it is too small.
 */
export function utf8Bytes(text: string): Uint8Array {
  const encoder = new TextEncoder();
  let buffer = new Uint8Array(text.length + (text.length >> 3) + 16);
  let rest = text;
  let written = 0;
  for (;;) {
    const step = encoder.encodeInto(rest, buffer.subarray(written));
    written += step.written;
    if (step.read === rest.length) return buffer.subarray(0, written);
    rest = rest.slice(step.read);
    const grown = new Uint8Array(Math.max(buffer.length * 2, written + rest.length * 3));
    grown.set(buffer.subarray(0, written));
    buffer = grown;
  }
}

export class InvalidFileText extends Error {
  override name = 'InvalidFileText';
}

/** The text of a file the service sent as base64; bytes that are not UTF-8 are refused, not replaced. */
export function decodeFileContent(base64: string): string {
  let bytes: Uint8Array;
  try {
    bytes = base64ToBytes(base64);
  } catch {
    throw new InvalidFileText('the file content is not base64 text');
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new InvalidFileText('the file is not UTF-8 text');
  }
}

/**
 * The bookmarks of a pulled file, read as the store reads its own (`cuts` counts the folders cut
 * to the depth the library keeps); null when it is not a JSON array.
 */
export function readBookmarksFile(text: string, cuts = new FolderDepthCuts()): Bookmark[] | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return Array.isArray(value) ? readBookmarkList(value, cuts) : null;
}
