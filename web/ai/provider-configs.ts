// How each AI service is asked and where its answer stands in the reply.
import { AI_API_HOSTS } from '../service-addresses';
import type { AiProviderId } from '../store';

export type JsonRecord = Record<string, unknown>;

export interface AiProviderConfig {
  /** The whole endpoint, except for Gemini, where the model and method follow. */
  baseUrl: string;
  defaultModel: string;
  buildHeaders(apiKey: string): Record<string, string>;
  buildBody(model: string, systemPrompt: string, userPrompt: string): JsonRecord;
  extractContent(reply: unknown): string | undefined;
}

// The content-generation method that follows the model in Gemini's path.
const GEMINI_METHOD = ':generateContent';

/** Follows `path` through records and lists; anything missing on the way gives undefined. */
function dig(value: unknown, ...path: (string | number)[]): unknown {
  let at = value;
  for (const step of path) {
    if (at === null || typeof at !== 'object') return undefined;
    at = (at as Record<string | number, unknown>)[step];
  }
  return at;
}

const text = (value: unknown) => (typeof value === 'string' ? value : undefined);

const jsonHeaders = (extra: Record<string, string>) => ({ 'Content-Type': 'application/json', ...extra });

function chatCompletion(baseUrl: string, defaultModel: string, temperature: number): AiProviderConfig {
  return {
    baseUrl,
    defaultModel,
    buildHeaders: (apiKey) => jsonHeaders({ Authorization: `Bearer ${apiKey}` }),
    buildBody: (model, systemPrompt, userPrompt) => ({
      model,
      messages: [
        { role: 'system', content: systemPrompt },
        { role: 'user', content: userPrompt },
      ],
      temperature,
      response_format: { type: 'json_object' },
    }),
    extractContent: (reply) => text(dig(reply, 'choices', 0, 'message', 'content')),
  };
}

export const aiProviderConfigs: Record<AiProviderId, AiProviderConfig> = {
  openai: chatCompletion(`${AI_API_HOSTS.openai}/v1/chat/completions`, 'gpt-4o-mini', 0.2),
  anthropic: {
    baseUrl: `${AI_API_HOSTS.anthropic}/v1/messages`,
    defaultModel: 'claude-3-5-haiku-20241022',
    buildHeaders: (apiKey) =>
      jsonHeaders({
        'x-api-key': apiKey,
        'anthropic-version': '2023-06-01',
        // The service refuses requests from a page's origin without it.
        'anthropic-dangerous-direct-browser-access': 'true',
      }),
    buildBody: (model, systemPrompt, userPrompt) => ({
      model,
      max_tokens: 4096,
      system: systemPrompt,
      messages: [{ role: 'user', content: userPrompt }],
      temperature: 0.2,
    }),
    extractContent: (reply) =>
      dig(reply, 'content', 0, 'type') === 'text' ? text(dig(reply, 'content', 0, 'text')) : undefined,
  },
  deepseek: chatCompletion(`${AI_API_HOSTS.deepseek}/chat/completions`, 'deepseek-chat', 0.3),
  gemini: {
    baseUrl: `${AI_API_HOSTS.gemini}/v1beta/models`,
    defaultModel: 'gemini-1.5-flash',
    buildHeaders: (apiKey) => jsonHeaders({ 'x-goog-api-key': apiKey }),
    buildBody: (_model, systemPrompt, userPrompt) => ({
      systemInstruction: { parts: [{ text: systemPrompt }] },
      contents: [{ role: 'user', parts: [{ text: userPrompt }] }],
      generationConfig: { temperature: 0.2, responseMimeType: 'application/json' },
    }),
    extractContent: (reply) => text(dig(reply, 'candidates', 0, 'content', 'parts', 0, 'text')),
  },
  groq: chatCompletion(`${AI_API_HOSTS.groq}/openai/v1/chat/completions`, 'llama-3.3-70b-versatile', 0.2),
};

/** The table's entry, or undefined for an id it does not hold (inherited names included). */
export function providerConfig(id: string): AiProviderConfig | undefined {
  return Object.hasOwn(aiProviderConfigs, id) ? aiProviderConfigs[id as AiProviderId] : undefined;
}

export function endpointFor(provider: string, config: AiProviderConfig, model: string): string {
  return provider === 'gemini' ? `${config.baseUrl}/${model}${GEMINI_METHOD}` : config.baseUrl;
}
