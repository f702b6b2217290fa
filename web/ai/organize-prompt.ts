// The two texts of an organize request: fixed wording the run reads its answer back by.
import type { OrganizeAction } from './organize-actions';

export interface OrganizeItem {
  id: string;
  title: string;
  url: string;
  folder: string;
  isOrganized?: boolean;
}

export interface OrganizePrompts {
  systemPrompt: string;
  userPrompt: string;
}

export function buildOrganizePrompts(
  items: readonly OrganizeItem[],
  actions: readonly OrganizeAction[],
  additionalPrompt?: string | null,
): OrganizePrompts {
  const rename = actions.includes('renameBookmarks');
  const tags = actions.includes('addTags');
  const folders = actions.includes('organizeFolders');

  const fields = ['id (string, same as input)'];
  if (rename) fields.push('title (string, max 60 chars)');
  if (tags) fields.push('tags (array of 2-4 lowercase strings)');
  if (folders) fields.push('folder (string)');

  const example: Record<string, unknown> = { id: 'abc123' };
  if (rename) example.title = 'Refined Bookmark Title';
  if (tags) example.tags = ['tag-one', 'tag-two'];
  if (folders) example.folder = 'Development / Tools';

  const systemPrompt = [
    'You are an expert bookmark curator. Your task is to organize, rename, and tag bookmarks intelligently.',
    '',
    'OUTPUT CONTRACT:',
    '- Respond with ONLY a valid JSON object containing a "results" array',
    `- Each item in the array must have exactly these fields: ${fields.join(', ')}`,
    `- Example output format: ${JSON.stringify({ results: [example] })}`,
    '',
    'RULES:',
    '- Never change URLs',
    '- Keep titles under 60 characters',
    '- Use lowercase for tags, separate multi-word tags with hyphens',
    '- Assign 2-4 relevant tags per bookmark',
    '- Use hierarchical folder paths with " / " separator (e.g., "Development / Web / React")',
  ].join('\n');

  const tasks: string[] = [];
  if (rename) tasks.push('- RENAME: Improve bookmark titles to be more descriptive and consistent');
  if (tags) tasks.push('- TAG: Assign 2-4 relevant lowercase tags');
  if (folders) tasks.push("- FOLDER: Organize into logical folder structure using ' / ' separator");

  // Values go in as stored: the service reads them, nothing here parses them back.
  const lines = items.map(
    (item, i) => `${i + 1}. [ID: ${item.id}] Title: "${item.title}" | URL: ${item.url} | Current folder: ${item.folder}`,
  );

  const user = ['Tasks:', ...tasks];
  if (additionalPrompt) user.push('', 'ADDITIONAL USER INSTRUCTIONS:', additionalPrompt);
  user.push('', 'Bookmarks to process:', ...lines, '', 'Return the results as a JSON object with a "results" array.');

  return { systemPrompt, userPrompt: user.join('\n') };
}
