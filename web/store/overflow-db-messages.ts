import type { TextPieces } from './list-text';

// What the page and the overflow store's worker say to each other.

export type OverflowWrite = { op: 'put'; key: string; text: string | TextPieces } | { op: 'delete'; key: string };

/**
 * A write, numbered for its reply, with the database it is meant for. A text goes in pieces,
 * each as UTF-8 where that carries it unchanged, with its length in UTF-16 units to check it by.
 */
export type OverflowRequest = { id: number; database: string } & OverflowSent;

export type OverflowSent = { op: 'put'; key: string; encoded: (Uint8Array | string)[]; length: number } | { op: 'delete'; key: string };

export type OverflowReply = { id: number; ok: true } | { id: number; ok: false; message: string };
