// Every text the Settings page shows, in one place.

export const tabLabels = { general: 'General', ai: 'AI', github: 'GitHub', about: 'About' } as const;

export const aiTabTexts = {
  providerTitle: 'AI Provider',
  providerSubtitle: 'Choose your preferred AI service for bookmark organization',
  keyTitle: (provider: string) => `${provider} API Key`,
  keySubtitle: 'Required for AI-powered bookmark organization',
  active: 'Active',
  model: 'Model',
  keyLabel: 'API Key',
  keyPlaceholder: (provider: string) => `Enter your ${provider} API key`,
  showKey: 'Show API key',
  hideKey: 'Hide API key',
  save: 'Save',
  saved: ' Saved',
  remove: ' Remove API key',
  note: 'Your API key is stored locally in your browser and is only sent to the selected AI provider for organizing bookmarks. It is never shared with any third party.',
  keySaved: (provider: string) => `${provider} API key saved successfully`,
  keyRemoved: 'API key removed',
} as const;

export const SAVED_FLAG_MS = 3000;

export const generalTabTexts = {
  linksTitle: 'Support & Links',
  linksSubtitle: 'Star us on GitHub and read our policies',
  star: ' Star us on GitHub',
  privacyPolicy: ' Privacy Policy',
  terms: ' Terms of Service',
  privacyTitle: 'Privacy & Security',
  privacySubtitle: 'How we handle your data',
  dataHeading: 'Your data stays with you',
  dataText:
    "We don't save any of your bookmarks or personal data on our servers. Everything is stored locally in your browser. Your API keys are also saved locally and are never sent to our servers.",
  providerHeading: 'AI Provider Notice',
  providerText:
    'When you use AI-powered features, your bookmark data is sent to your chosen AI provider (OpenAI, Anthropic, DeepSeek, etc.) for processing.',
  dangerTitle: 'Danger Zone',
  dangerSubtitle: 'Irreversible actions',
  clearHeading: 'Clear All Bookmarks',
  clearText: (count: number) => `Permanently remove all ${count} imported bookmarks`,
  clearButton: ' Clear All',
  cleared: 'All bookmarks cleared',
} as const;

export const aboutTabTexts = {
  howTitle: 'How AI Organization Works',
  howSubtitle: 'What happens when you click Organize',
  steps: [
    'Your bookmarks are sent to your chosen AI provider in batches',
    "AI analyzes each bookmark's title and URL to understand context",
    'Titles are cleaned up and made more descriptive without changing URLs',
    'Relevant tags are assigned to enhance searchability',
  ],
  createdBy: 'Created by',
  maker: 'Tarnwick Software',
} as const;
