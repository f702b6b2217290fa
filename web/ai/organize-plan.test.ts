import { describe, expect, it } from 'vitest';
import { duplicateFigures, mergeDuplicates, todoList, updatesFromAnswer } from './organize-plan';

const item = (id: string, url: string, isOrganized?: boolean) => ({ id, title: id, url, folder: '', isOrganized });

describe('merging and the to-do list', () => {
  it('keeps the first of each address, exact text only', () => {
    const items = [
      item('a', 'https://x.test/'),
      item('b', 'https://x.test'),
      item('c', 'https://X.test/'),
      item('d', 'https://x.test/'),
      item('e', 'https://x.test/'),
    ];
    const plan = mergeDuplicates(items);
    expect(plan.kept.map((i) => i.id)).toEqual(['a', 'b', 'c']);
    expect(plan.removedIds).toEqual(['d', 'e']);
  });

  it.each([
    [false, ['b', 'c'], 1],
    [true, ['a', 'b', 'c'], 0],
  ])('with re-organize %s sends %j and skips %i', (reorganizeAll, ids, skipped) => {
    const result = todoList([item('a', '1', true), item('b', '2', false), item('c', '3')], reorganizeAll);
    expect(result.todo.map((i) => i.id)).toEqual(ids);
    expect(result.skipped).toBe(skipped);
  });

  it('counts every copy and every repeated address', () => {
    const urls = ['a', 'a', 'a', 'b', 'b', 'c'].map((url) => ({ url }));
    expect(duplicateFigures(urls)).toEqual({ duplicateCount: 5, uniqueDuplicateUrls: 2, hasDuplicates: true });
    expect(duplicateFigures([{ url: 'a' }, { url: 'A' }])).toEqual({ duplicateCount: 0, uniqueDuplicateUrls: 0, hasDuplicates: false });
  });
});

describe('reading the answer', () => {
  it('makes one update per usable result, taking only well-typed members', () => {
    const answer = JSON.stringify({
      results: [
        { id: 'a', folder: 'Dev / Tools' },
        { id: 'b', title: 'New "title" | 🦊', tags: [], folder: '' },
        { id: 'c', title: 5, tags: ['ok', 3], folder: null },
        { id: '', title: 'no id' },
        { title: 'no id at all' },
        { id: 7, title: 'numeric id' },
        null,
        ['id', 'x'],
        'text',
        { id: 'd', tags: ['x', 'y'], extra: true },
      ],
    });
    expect(updatesFromAnswer(answer)).toEqual([
      { id: 'a', isOrganized: true, folder: 'Dev / Tools' },
      { id: 'b', isOrganized: true, title: 'New "title" | 🦊', tags: [], folder: '' },
      { id: 'c', isOrganized: true },
      { id: 'd', isOrganized: true, tags: ['x', 'y'] },
    ]);
  });

  it.each([
    ['no results member', '{"other":[]}'],
    ['results that is not a list', '{"results":{"id":"a"}}'],
    ['an empty list', '{"results":[]}'],
    ['a bare list', '[{"id":"a"}]'],
    ['null', 'null'],
    ['a number', '42'],
  ])('reads %s as no result', (_, answer) => {
    expect(updatesFromAnswer(answer)).toEqual([]);
  });

  it.each([
    ['text that is not JSON', 'Sure! Here are your results'],
    ['an answer cut short', '{"results":[{"id":"a","folder":"Dev'],
  ])('throws the JSON reader\'s error for %s', (_, answer) => {
    expect(() => updatesFromAnswer(answer)).toThrow(SyntaxError);
  });
});
