import { describe, expect, it } from 'vitest';
import type { BookmarkUpdate } from '../store';
import { FIELD_BOUNDS, SHOWN_TEXT_LENGTH, boundedUpdates, shownText, withinFieldBounds } from './answer-bounds';

const text = (n: number) => 'z'.repeat(n);

describe('bounds of an answer', () => {
  it.each<[string, Omit<BookmarkUpdate, 'id'>, boolean]>([
    ['no fields', {}, true],
    ['fields at their bounds', { title: text(FIELD_BOUNDS.title), folder: text(FIELD_BOUNDS.folder), tags: Array(FIELD_BOUNDS.tags).fill(text(FIELD_BOUNDS.tag)) }, true],
    ['fields left null', { title: null, folder: null, tags: null }, true],
    ['a title one past', { title: text(FIELD_BOUNDS.title + 1) }, false],
    ['a folder one past', { folder: text(FIELD_BOUNDS.folder + 1) }, false],
    ['one tag one past', { tags: ['a', text(FIELD_BOUNDS.tag + 1)] }, false],
    ['one tag too many', { tags: Array(FIELD_BOUNDS.tags + 1).fill('a') }, false],
  ])('takes a result with %s: %s', (_, fields, within) => {
    expect(withinFieldBounds({ id: 'a', ...fields })).toBe(within);
  });

  it('keeps the results within bounds in their order and counts the rest', () => {
    const updates = [{ id: 'a' }, { id: 'b', title: text(50_000_000) }, { id: 'c', folder: 'F' }];
    expect(boundedUpdates(updates)).toEqual({ kept: [updates[0], updates[2]], leftOut: 1 });
  });

  it('cuts a long text for a notification, never inside a character', () => {
    expect(shownText('short')).toBe('short');
    expect(shownText(text(SHOWN_TEXT_LENGTH))).toBe(text(SHOWN_TEXT_LENGTH));
    expect(shownText(text(SHOWN_TEXT_LENGTH + 1))).toBe(`${text(SHOWN_TEXT_LENGTH)}…`);
    expect(shownText(`${text(SHOWN_TEXT_LENGTH - 1)}🦊🦊`)).toBe(`${text(SHOWN_TEXT_LENGTH - 1)}…`);
  });
});
