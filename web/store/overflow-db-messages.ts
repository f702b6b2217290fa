import type { PieceRef } from './held-pieces';
import type { TextPieces } from './list-text';
import type { StoredLayout } from './overflow-db';

// What the page and the overflow store's worker say to each other.

export type OverflowWrite = { op: 'put'; key: string; text: string | TextPieces } | { op: 'delete'; key: string };

/**
 * A text crosses as a run of `pieces` messages, each a few pieces, new ones as text and the rest
 * as stretches of the text put last under the same key, then its `put` with its length in UTF-16 units to check it by,
 * or `hold` for a text already stored, kept only for the next text to refer to, with how it was
 * stored where it was read from its parts.
 * Structured cloning carries every text unchanged, lone surrogates included.
 */
export type OverflowRequest = { op: 'pieces'; key: string; refs: PieceRef[] } | { op: 'hold'; key: string; stored?: StoredLayout } | ({ id: number; database: string } & OverflowSent);

export type OverflowSent = { op: 'put'; key: string; length: number } | { op: 'delete'; key: string };

export type OverflowReply = { id: number; ok: true } | { id: number; ok: false; message: string };
