// The providers as Settings offers them, with their model choices.
import type { AiProviderId } from '../store';
import { aiProviderConfigs } from './provider-configs';

export interface ModelChoice {
  value: string;
  label: string;
}

export interface AiProviderCatalogEntry {
  id: AiProviderId;
  name: string;
  defaultModel: string;
  requiresModel: boolean;
  description: string;
  models: readonly ModelChoice[];
}

function entry(id: AiProviderId, name: string, description: string, models: ModelChoice[]): AiProviderCatalogEntry {
  return { id, name, defaultModel: aiProviderConfigs[id].defaultModel, requiresModel: models.length > 0, description, models };
}

export const aiProviderCatalog: readonly AiProviderCatalogEntry[] = [
  entry('openai', 'OpenAI', 'GPT-4o-mini for fast, intelligent organization', [
    { value: 'gpt-4o-mini', label: 'GPT-4o-mini (Fast)' },
    { value: 'gpt-4o', label: 'GPT-4o (Balanced)' },
    { value: 'gpt-4o-turbo', label: 'GPT-4o-turbo (Fast)' },
  ]),
  entry('anthropic', 'Anthropic', 'Claude 3.5 Haiku for efficient processing', [
    { value: 'claude-3-5-haiku-20241022', label: 'Claude 3.5 Haiku (Fast)' },
    { value: 'claude-3-5-sonnet-20241022', label: 'Claude 3.5 Sonnet (Capable)' },
  ]),
  entry('deepseek', 'DeepSeek', 'DeepSeek Chat for cost-effective organization', []),
  entry('gemini', 'Google Gemini', 'Gemini 1.5 Flash for fast processing', [
    { value: 'gemini-1.5-flash', label: 'Gemini 1.5 Flash (Fast)' },
    { value: 'gemini-1.5-pro', label: 'Gemini 1.5 Pro (Capable)' },
  ]),
  entry('groq', 'Groq', 'Llama 3.3 70B for open-source processing', [
    { value: 'llama-3.3-70b-versatile', label: 'Llama 3.3 70B Versatile' },
    { value: 'llama-3.1-8b-preview', label: 'Llama 3.1 8B Preview (Fast)' },
    { value: 'mixtral-8x7b', label: 'Mixtral 8x7B' },
  ]),
];

export function catalogEntry(id: string): AiProviderCatalogEntry | undefined {
  return aiProviderCatalog.find((e) => e.id === id);
}
