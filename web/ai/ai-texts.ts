// Every text the AI organizer shows or sends as fixed wording, in one place.
import type { OrganizeAction } from './organize-actions';

export const replyTexts = {
  statusFailed: (status: number) => `API request failed with status ${status}`,
  noContent: 'Failed to extract content from AI response',
  tooLarge: (limitBytes: number) => `The AI service's answer is larger than ${limitBytes / 1024 / 1024} MiB and was not read`,
} as const;

// Said after a summary when results were left out for a field past its bound.
const leftOutPart = (leftOut: number) =>
  leftOut > 0 ? `; ${leftOut} ${leftOut === 1 ? 'result was' : 'results were'} left out for a title, folder or tags too long` : '';

const actionWords: Record<OrganizeAction, string> = {
  organizeFolders: 'organize folders',
  renameBookmarks: 'rename bookmarks',
  addTags: 'add tags',
};

export const runTexts = {
  noKey: 'Please add your AI API key in Settings first',
  merged: (count: number) => `Merged ${count} duplicate bookmarks`,
  allOrganized: (count: number) =>
    `All ${count} ${count === 1 ? 'bookmark' : 'bookmarks'} already organized. Enable "Re-organize all" to process them again.`,
  nothingToDo: 'No bookmarks to organize',
  unknownProvider: (id: string) => `Unknown provider: ${id}`,
  noneUpdated: (leftOut: number) => `No bookmarks were updated${leftOutPart(leftOut)}`,
  failed: 'Organization failed',
  // Shown where a service's error text repeats the key it was given.
  hiddenKey: '[API key hidden]',
  summary: (actions: readonly OrganizeAction[], applied: number, skipped: number, merged: number, leftOut = 0) =>
    `Successfully ${actions.map((a) => actionWords[a]).join(', ')} for ${applied} bookmarks with AI` +
    (skipped > 0 ? ` (${skipped} already organized skipped)` : '') +
    (merged > 0 ? `, ${merged} duplicates merged` : '') +
    leftOutPart(leftOut),
};

export const dialogTexts = {
  trigger: 'AI Actions',
  title: 'AI Bookmark Organization',
  description: 'Choose how you want AI to organize your bookmarks.',
  newCount: (n: number) => `${n} new to organize`,
  organizedCount: (n: number) => `${n} already organized`,
  duplicatesCount: (n: number) => `${n} duplicates`,
  actionsHeading: 'Organization Actions',
  actions: {
    organizeFolders: { label: 'Organize into folders', help: 'Group bookmarks into logical folders based on content' },
    renameBookmarks: { label: 'Rename bookmarks', help: 'Improve titles for clarity and consistency' },
    addTags: { label: 'Add tags', help: 'Generate relevant tags for better discoverability' },
  } satisfies Record<OrganizeAction, { label: string; help: string }>,
  reorganizeLabel: 'Re-organize all bookmarks',
  reorganizeHelp: (total: number, organized: number) =>
    `Process all ${total} bookmarks, including ${organized} already organized`,
  mergeLabel: 'Merge duplicate bookmarks',
  mergeHelp: (copies: number, urls: number) => `Combine ${copies} duplicate bookmarks across ${urls} URLs`,
  instructionsLabel: 'Additional Instructions (Optional)',
  instructionsPlaceholder: "E.g., 'Focus on tech-related bookmarks', 'Use professional folder names'...",
  instructionsHelp: 'Add custom instructions to guide the AI organization',
  organizing: 'Organizing...',
  cancel: 'Cancel',
  organize: 'Organize',
  keyRequired: 'AI API Key Required',
  keyRequiredText: 'You need to add an AI API key to use AI-powered bookmark organization.',
  goToSettings: 'Go to AI Settings',
} as const;
