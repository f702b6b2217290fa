import { describe, expect, it, vi } from 'vitest';
import { loadLibrary, type StoredTexts } from './load-library';

const NOTHING: StoredTexts = { bookmarks: null, folders: null, aiProvider: null, aiModel: null };

function load(stored: Partial<StoredTexts>) {
  const logError = vi.fn();
  return { loaded: loadLibrary({ ...NOTHING, ...stored }, logError), logError };
}

const good = { id: 'g', title: 'Good', url: 'https://good.example/', folder: 'X', tags: ['a'], addedAt: '2024-01-02T03:04:05.000Z', favicon: 'https://icons.example/good' };

describe('loading the bookmark list', () => {
  it.each([
    ['nothing stored', null, []],
    ['the empty text', '', []],
    ['an empty object', '{}', []],
    ['a number', '5', []],
    ['a list of well-formed bookmarks', JSON.stringify([good]), [good]],
  ])('%s', (_name, text, expected) => {
    const { loaded, logError } = load({ bookmarks: text });
    expect(loaded.bookmarks).toEqual(expected);
    expect(logError).not.toHaveBeenCalled();
  });

  it('logs text that is not JSON and starts empty', () => {
    const { loaded, logError } = load({ bookmarks: '[{"id":' });
    expect(loaded.bookmarks).toEqual([]);
    expect(logError).toHaveBeenCalledWith('Error parsing bookmarks from localStorage:', expect.any(SyntaxError));
  });

  it.each([
    ['null', null],
    ['a number', 3],
    ['a text', 'https://x'],
    ['an array', ['a', 'b']],
    ['an object without url', { id: 'a' }],
    ['an object whose id is not text', { id: 1, url: 'https://x' }],
    ['an object whose url is not text', { id: 'a', url: null }],
  ])('drops an element that is %s', (_name, element) => {
    expect(load({ bookmarks: JSON.stringify([element, good]) }).loaded.bookmarks).toEqual([good]);
  });

  it.each([
    ['no tags: the empty list', { id: 'a', url: 'u', title: 'T', folder: 'F' }, { tags: [] }],
    ['no folder: unsorted', { id: 'a', url: 'u', title: 'T', tags: [] }, { folder: '' }],
    ['a title that is not text', { id: 'a', url: 'u', title: 5, folder: 'F', tags: [] }, { title: '' }],
    ['tags that are not a list', { id: 'a', url: 'u', title: 'T', folder: 'F', tags: 'x' }, { tags: [] }],
    ['tags that are not texts', { id: 'a', url: 'u', title: 'T', folder: 'F', tags: ['x', 1, null, 'y'] }, { tags: ['x', 'y'] }],
    ['a member the record does not name', { ...good, colour: 'red', visits: [1] }, { colour: 'red', visits: [1] }],
    ['addedAt and favicon kept as stored', { id: 'a', url: 'u', title: 'T', folder: '', tags: [], addedAt: 7 }, { addedAt: 7 }],
  ])('repairs an element with %s', (_name, element, expected) => {
    const [bookmark] = load({ bookmarks: JSON.stringify([element]) }).loaded.bookmarks;
    expect(bookmark).toMatchObject(expected);
  });

  it('keeps the stored member order when writing a repaired element back', () => {
    const stored = { id: 'a', title: 1, url: 'u', folder: 'F', tags: [], addedAt: 'x', favicon: '', extra: true };
    const [bookmark] = load({ bookmarks: JSON.stringify([stored]) }).loaded.bookmarks;
    expect(JSON.stringify(bookmark)).toBe('{"id":"a","title":"","url":"u","folder":"F","tags":[],"addedAt":"x","favicon":"","extra":true}');
  });
});

describe('loading and repairing the folder list', () => {
  const inFolders = (...folders: string[]) => JSON.stringify(folders.map((folder, i) => ({ ...good, id: String(i), folder })));

  it.each([
    ['keeps non-empty texts in stored order', '["A","",5,"B",null]', null, ['A', 'B']],
    ['appends bookmark folders in library order, each once', '["Y"]', inFolders('X', 'X', 'Y', '', 'Z'), ['Y', 'X', 'Z']],
    ['rebuilds from the bookmarks when nothing is stored', null, inFolders('B', 'A'), ['B', 'A']],
    ['takes a non-list as empty', '{"A":1}', inFolders('A'), ['A']],
    ['knows a folder whatever blanks its texts hold around "/"', '["A / B"]', inFolders('A/B', 'A /B', 'C / D', 'C/D'), ['A / B', 'C / D']],
  ])('%s', (_name, folders, bookmarks, expected) => {
    expect(load({ folders, bookmarks }).loaded.folders).toEqual(expected);
  });

  it('logs unreadable folders and rebuilds them from the bookmarks', () => {
    const { loaded, logError } = load({ folders: 'not json', bookmarks: inFolders('X', 'Y') });
    expect(loaded.folders).toEqual(['X', 'Y']);
    expect(logError).toHaveBeenCalledWith('Error parsing folders from localStorage:', expect.any(SyntaxError));
  });
});

describe('loading a list whose id repeats', () => {
  it('keeps the first record of the id and every member of the later ones, under new ids', () => {
    const again = { ...good, url: 'https://again.example/' };
    const { bookmarks } = load({ bookmarks: JSON.stringify([good, again, { ...good, id: 'h' }, again]) }).loaded;
    expect(bookmarks[0]).toEqual(good);
    expect(bookmarks[2].id).toBe('h');
    expect(new Set(bookmarks.map((b) => b.id)).size).toBe(4);
    for (const at of [1, 3]) expect(bookmarks[at]).toEqual({ ...again, id: bookmarks[at].id });
  });
});

describe('loading the AI settings', () => {
  it.each([
    [null, 'deepseek'],
    ['', 'deepseek'],
    ['OpenAI', 'deepseek'],
    ['mistral', 'deepseek'],
    ['groq', 'groq'],
    ['anthropic', 'anthropic'],
  ])('provider %j gives %s', (stored, expected) => {
    expect(load({ aiProvider: stored }).loaded.aiProvider).toBe(expected);
  });

  it.each([
    [null, ''],
    ['', ''],
    ['gpt-4o', 'gpt-4o'],
  ])('model %j gives %j', (stored, expected) => {
    expect(load({ aiModel: stored }).loaded.aiModel).toBe(expected);
  });
});
