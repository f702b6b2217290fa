import { describe, expect, it, vi } from 'vitest';
import type { BookmarkUpdate } from '../store';
import type { OrganizeItem } from './organize-prompt';
import { runOrganize, type OrganizeOptions } from './organize-run';
import type { FetchLike, ReplyLike } from './provider-request';

const item = (id: string, patch: Partial<OrganizeItem> = {}): OrganizeItem => ({
  id,
  title: `T ${id}`,
  url: `https://${id}.test/`,
  folder: '',
  ...patch,
});

const options = (patch: Partial<OrganizeOptions> = {}): OrganizeOptions => ({
  apiKey: 'test-key-0123456789',
  provider: 'openai',
  model: '',
  actions: ['organizeFolders'],
  reorganizeAll: false,
  additionalPrompt: undefined,
  mergeDuplicates: false,
  ...patch,
});

const chatReply = (answer: string, status = 200): ReplyLike =>
  new Response(status < 300 ? JSON.stringify({ choices: [{ message: { content: answer } }] }) : answer, { status });

/**
 * Runs with a recording store and notifier; `reply` answers the one request, if any; `saved` is
 * what the store's wait for storage answers.
 */
async function run(items: OrganizeItem[], opts: OrganizeOptions, reply?: () => Promise<ReplyLike>, saved = async () => true) {
  const events: string[] = [];
  const notes: [string, string][] = [];
  const updates: BookmarkUpdate[][] = [];
  const sent: { url: string; headers: Record<string, string>; body: string }[] = [];
  const send: FetchLike = async (url, init) => {
    sent.push({ url, headers: init.headers, body: init.body });
    events.push('request');
    if (!reply) throw new Error('no request expected');
    return reply();
  };
  const note = (kind: string) => (text: string) => void notes.push([kind, text]);
  await runOrganize(items, opts, {
    store: {
      removeBookmarks: (ids) => void events.push(`remove ${ids.join(' ')}`),
      updateBookmarks: (u) => {
        updates.push(u);
        events.push('update');
      },
      whenSaved: async () => {
        events.push('when saved');
        const kept = await saved();
        events.push(`saved ${kept}`);
        return kept;
      },
      setIsOrganizing: (v) => void events.push(`organizing ${v}`),
      setOrganizingProgress: (v) => void events.push(`progress ${v}`),
      setOrganizingCurrent: (v) => void events.push(`current ${v}`),
      setOrganizingTotal: (v) => void events.push(`total ${v}`),
    },
    notify: { success: note('success'), info: note('info'), warning: note('warning'), error: note('error') },
    send,
  });
  return { events, notes, updates, sent };
}

const START = ['organizing true', 'progress 0', 'current 0', 'total 2'];
const RESET = ['organizing false', 'progress 0', 'current 0', 'total 0'];

describe('runOrganize', () => {
  it('applies a folder-only answer in one update and reports the summary', async () => {
    const answer = JSON.stringify({ results: [{ id: 'a', folder: 'Dev / Tools' }, { id: 'ghost', folder: 'X' }] });
    const r = await run([item('a'), item('b'), item('c', { isOrganized: true })], options(), async () => chatReply(answer));
    expect(r.updates).toEqual([[{ id: 'a', isOrganized: true, folder: 'Dev / Tools' }, { id: 'ghost', isOrganized: true, folder: 'X' }]]);
    expect(r.events).toEqual([...START, 'request', 'update', 'current 2', 'progress 100', 'when saved', ...RESET, 'saved true']);
    expect(r.notes).toEqual([['success', 'Successfully organize folders for 2 bookmarks with AI (1 already organized skipped)']]);
    expect(r.sent[0].url).toBe('https://api.openai.com/v1/chat/completions');
    expect(JSON.parse(r.sent[0].body).model).toBe('gpt-4o-mini');
    expect(r.sent[0].body).not.toContain('[ID: c]');
  });

  it('merges copies first, keeps them merged when the run then fails, and sends the chosen model', async () => {
    const items = [item('a'), item('b', { url: 'https://a.test/' }), item('c', { url: 'https://a.test/' }), item('d')];
    const r = await run(items, options({ mergeDuplicates: true, model: 'gpt-4o' }), async () => chatReply('{"error":{"message":"Invalid key"}}', 401));
    expect(r.events.filter((e) => e.startsWith('remove'))).toEqual(['remove b c']);
    expect(r.notes).toEqual([
      ['success', 'Merged 2 duplicate bookmarks'],
      ['error', 'Invalid key'],
    ]);
    expect(JSON.parse(r.sent[0].body).model).toBe('gpt-4o');
    expect(r.updates).toEqual([]);
    expect(r.events.slice(-4)).toEqual(RESET);
  });

  it('writes the summary with every action, skipped and merged counts', async () => {
    const items = [item('a'), item('b', { url: 'https://a.test/' }), item('c', { isOrganized: true }), item('d')];
    const answer = '{"results":[{"id":"a","title":"A","tags":["x"],"folder":"F"}]}';
    const r = await run(items, options({ mergeDuplicates: true, actions: ['organizeFolders', 'renameBookmarks', 'addTags'] }), async () =>
      chatReply(answer),
    );
    expect(r.notes.at(-1)).toEqual([
      'success',
      'Successfully organize folders, rename bookmarks, add tags for 1 bookmarks with AI (1 already organized skipped), 1 duplicates merged',
    ]);
  });

  it.each([
    ['no key', options({ apiKey: '', mergeDuplicates: true }), [item('a'), item('b', { url: 'https://a.test/' })], ['error', 'Please add your AI API key in Settings first'], []],
    ['an empty library', options(), [], ['error', 'No bookmarks to organize'], []],
    ['one bookmark already organized', options(), [item('a', { isOrganized: true })], ['info', 'All 1 bookmark already organized. Enable "Re-organize all" to process them again.'], []],
    [
      'two already organized after a merge',
      options({ mergeDuplicates: true }),
      [item('a', { isOrganized: true }), item('b', { isOrganized: true }), item('c', { url: 'https://a.test/' })],
      ['info', 'All 2 bookmarks already organized. Enable "Re-organize all" to process them again.'],
      ['remove c', 'when saved', 'saved true'],
    ],
  ])('ends early on %s without a request or progress', async (_, opts, items, last, events) => {
    const r = await run(items, opts);
    expect(r.notes.at(-1)).toEqual(last);
    expect(r.events).toEqual(events);
  });

  const big = 'x'.repeat(4_000_000);
  it.each([
    ['an unknown provider', options({ provider: 'nobody' }), undefined, ['error', 'Unknown provider: nobody']],
    ['a failed connection', options(), async () => Promise.reject(new TypeError('Failed to fetch')), ['error', 'Failed to fetch']],
    ['a failure without a message', options(), async () => Promise.reject(new Error('')), ['error', 'Organization failed']],
    ['a refusal without a body', options(), async () => chatReply('', 500), ['error', 'API request failed with status 500']],
    ['an empty answer', options(), async () => chatReply(''), ['error', 'Failed to extract content from AI response']],
    ['an answer cut short', options(), async () => chatReply('{"results":[{"id":"a",'), ['error', expect.stringMatching(/JSON/)]],
    ['a reply body that is not JSON', options(), async () => new Response(`<html>${big}`), ['error', expect.stringMatching(/JSON|token/)]],
    ['results that are not a list', options(), async () => chatReply('{"results":"none"}'), ['warning', 'No bookmarks were updated']],
    ['results without ids', options(), async () => chatReply('{"results":[{"title":"x"},{"id":""}]}'), ['warning', 'No bookmarks were updated']],
    ['a reply of several megabytes', options(), async () => chatReply(JSON.stringify({ results: [], pad: big })), ['warning', 'No bookmarks were updated']],
  ])('reports %s, applies nothing and resets the progress', async (_, opts, reply, last) => {
    const r = await run([item('a'), item('b')], opts, reply);
    expect(r.notes).toEqual([last]);
    expect(r.updates).toEqual([]);
    expect(r.events.slice(0, 4)).toEqual(START);
    expect(r.events.slice(-4)).toEqual(RESET);
  });

  it('shows the summary only once the applied results are stored, after the merge notice', async () => {
    let store!: (kept: boolean) => void;
    const stored = new Promise<boolean>((done) => (store = done));
    let asked = 0;
    const waiting = () => {
      asked++;
      return stored;
    };
    const running = run([item('a'), item('b', { url: 'https://a.test/' })], options({ mergeDuplicates: true }), async () => chatReply('{"results":[{"id":"a","folder":"F"}]}'), waiting);
    // Both changes are made and waited for, and nothing is said yet.
    await vi.waitFor(() => expect(asked).toBe(2));
    store(true);
    const r = await running;
    expect(r.events.indexOf('saved true')).toBeGreaterThan(r.events.indexOf('update'));
    expect(r.notes).toEqual([
      ['success', 'Merged 1 duplicate bookmarks'],
      ['success', 'Successfully organize folders for 1 bookmarks with AI, 1 duplicates merged'],
    ]);
  });

  it('shows no summary for results that were not stored: the store tells why', async () => {
    const r = await run([item('a')], options(), async () => chatReply('{"results":[{"id":"a","folder":"F"}]}'), async () => false);
    expect(r.updates).toHaveLength(1);
    expect(r.notes).toEqual([]);
    expect(r.events.slice(-5)).toEqual([...RESET, 'saved false']);
  });

  const long = (n: number) => 'y'.repeat(n);
  it.each([
    ['a title', { title: long(1001) }],
    ['a folder path', { folder: long(1001) }],
    ['a tag', { tags: ['ok', long(101)] }],
    ['a tag list', { tags: Array.from({ length: 21 }, (_, i) => `t${i}`) }],
  ])('leaves out a result whose %s is too long and says so', async (_, field) => {
    const answer = JSON.stringify({ results: [{ id: 'a', ...field }, { id: 'b', title: long(1000), folder: long(1000), tags: Array(20).fill(long(100)) }] });
    const r = await run([item('a'), item('b')], options({ actions: ['organizeFolders', 'renameBookmarks', 'addTags'] }), async () => chatReply(answer));
    expect(r.updates.map((u) => u.map((x) => x.id))).toEqual([['b']]);
    expect(r.notes).toEqual([
      ['success', 'Successfully organize folders, rename bookmarks, add tags for 1 bookmarks with AI; 1 result was left out for a title, folder or tags too long'],
    ]);
  });

  it('tells once how many folders of the answer were cut to the depth the library keeps', async () => {
    const deep = Array.from({ length: 150 }, (_, i) => `L${i}`).join('/');
    const answer = JSON.stringify({ results: [{ id: 'a', folder: deep }, { id: 'b', folder: 'Short' }] });
    const r = await run([item('a'), item('b')], options(), async () => chatReply(answer));
    expect(r.updates[0].map((u) => u.folder?.split('/').length)).toEqual([100, 1]);
    expect(r.notes).toEqual([
      ['success', 'Successfully organize folders for 2 bookmarks with AI'],
      ['warning', '1 folder path was deeper than 100 levels and cut to 100'],
    ]);
  });

  it('warns when every result was too long', async () => {
    const answer = JSON.stringify({ results: [{ id: 'a', title: long(2000) }, { id: 'b', folder: long(5000) }] });
    const r = await run([item('a'), item('b')], options(), async () => chatReply(answer));
    expect(r.updates).toEqual([]);
    expect(r.notes).toEqual([['warning', 'No bookmarks were updated; 2 results were left out for a title, folder or tags too long']]);
  });

  it('refuses an answer past the limit unread and shows a long refusal cut', async () => {
    const past = await run([item('a')], options(), async () => chatReply(JSON.stringify({ results: [{ id: 'a', title: long(9 * 1024 * 1024) }] })));
    expect(past.notes).toEqual([['error', "The AI service's answer is larger than 8 MiB and was not read"]]);
    const refused = await run([item('a')], options(), async () => chatReply(JSON.stringify({ error: long(100_000) }), 400));
    expect(refused.notes).toEqual([['error', `${long(500)}…`]]);
  });

  it('never shows the key when a service quotes it back', async () => {
    const key = 'sk-live-abcdefghijkl';
    const r = await run([item('a')], options({ apiKey: key }), async () => chatReply(`{"error":{"message":"Incorrect API key provided: ${key}."}}`, 401));
    expect(r.notes).toEqual([['error', 'Incorrect API key provided: [API key hidden].']]);
  });

  it('sends every bookmark with re-organize all and passes the instructions', async () => {
    const r = await run(
      [item('a', { isOrganized: true }), item('b')],
      options({ reorganizeAll: true, additionalPrompt: 'Keep "it" short' }),
      async () => chatReply('{"results":[]}'),
    );
    const user = JSON.parse(r.sent[0].body).messages[1].content as string;
    expect(user).toContain('[ID: a]');
    expect(user).toContain('ADDITIONAL USER INSTRUCTIONS:\nKeep "it" short\n');
    expect(r.notes).toEqual([['warning', 'No bookmarks were updated']]);
  });
});
