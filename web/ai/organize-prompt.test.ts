import { describe, expect, it } from 'vitest';
import type { OrganizeAction } from './organize-actions';
import { buildOrganizePrompts, type OrganizeItem } from './organize-prompt';

const items: OrganizeItem[] = [
  { id: 'a1', title: 'Say "hi" | there\nnext 🦊', url: 'https://a.test/?q=1|2', folder: 'Dev / Web' },
  { id: 'b2', title: '', url: 'https://b.test/', folder: '' },
];

const rules = [
  '',
  'RULES:',
  '- Never change URLs',
  '- Keep titles under 60 characters',
  '- Use lowercase for tags, separate multi-word tags with hyphens',
  '- Assign 2-4 relevant tags per bookmark',
  '- Use hierarchical folder paths with " / " separator (e.g., "Development / Web / React")',
];

const system = (fields: string, example: string) =>
  [
    'You are an expert bookmark curator. Your task is to organize, rename, and tag bookmarks intelligently.',
    '',
    'OUTPUT CONTRACT:',
    '- Respond with ONLY a valid JSON object containing a "results" array',
    `- Each item in the array must have exactly these fields: ${fields}`,
    `- Example output format: ${example}`,
    ...rules,
  ].join('\n');

const bookmarkLines = [
  '1. [ID: a1] Title: "Say "hi" | there\nnext 🦊" | URL: https://a.test/?q=1|2 | Current folder: Dev / Web',
  '2. [ID: b2] Title: "" | URL: https://b.test/ | Current folder: ',
];
const closing = ['', 'Bookmarks to process:', ...bookmarkLines, '', 'Return the results as a JSON object with a "results" array.'];

const RENAME = '- RENAME: Improve bookmark titles to be more descriptive and consistent';
const TAG = '- TAG: Assign 2-4 relevant lowercase tags';
const FOLDER = "- FOLDER: Organize into logical folder structure using ' / ' separator";

const cases: { name: string; actions: OrganizeAction[]; fields: string; example: string; tasks: string[] }[] = [
  {
    name: 'folders only',
    actions: ['organizeFolders'],
    fields: 'id (string, same as input), folder (string)',
    example: '{"results":[{"id":"abc123","folder":"Development / Tools"}]}',
    tasks: [FOLDER],
  },
  {
    name: 'tags then rename, given out of order and twice',
    actions: ['addTags', 'renameBookmarks', 'addTags'],
    fields: 'id (string, same as input), title (string, max 60 chars), tags (array of 2-4 lowercase strings)',
    example: '{"results":[{"id":"abc123","title":"Refined Bookmark Title","tags":["tag-one","tag-two"]}]}',
    tasks: [RENAME, TAG],
  },
  {
    name: 'all three',
    actions: ['organizeFolders', 'renameBookmarks', 'addTags'],
    fields: 'id (string, same as input), title (string, max 60 chars), tags (array of 2-4 lowercase strings), folder (string)',
    example: '{"results":[{"id":"abc123","title":"Refined Bookmark Title","tags":["tag-one","tag-two"],"folder":"Development / Tools"}]}',
    tasks: [RENAME, TAG, FOLDER],
  },
];

describe('buildOrganizePrompts', () => {
  it.each(cases)('writes both prompts for $name', ({ actions, fields, example, tasks }) => {
    const prompts = buildOrganizePrompts(items, actions);
    expect(prompts.systemPrompt).toBe(system(fields, example));
    expect(prompts.userPrompt).toBe(['Tasks:', ...tasks, ...closing].join('\n'));
  });

  it.each([undefined, null, ''])('writes no instructions block for %j', (extra) => {
    expect(buildOrganizePrompts(items, ['organizeFolders'], extra).userPrompt).toBe(['Tasks:', FOLDER, ...closing].join('\n'));
  });

  it('inserts instructions unchanged, line breaks and quotes included', () => {
    const extra = 'Use "short" names\n| keep emoji 🎉';
    expect(buildOrganizePrompts(items, ['organizeFolders'], extra).userPrompt).toBe(
      ['Tasks:', FOLDER, '', 'ADDITIONAL USER INSTRUCTIONS:', extra, ...closing].join('\n'),
    );
  });

  it('ends neither text with a line break and numbers from the first item sent', () => {
    const prompts = buildOrganizePrompts([items[1]], ['renameBookmarks']);
    expect(prompts.systemPrompt.endsWith('\n')).toBe(false);
    expect(prompts.userPrompt.endsWith('\n')).toBe(false);
    expect(prompts.userPrompt).toContain('\n1. [ID: b2] ');
    expect(prompts.systemPrompt.split('\n')).toHaveLength(13);
  });
});
