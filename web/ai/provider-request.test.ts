import { describe, expect, it } from 'vitest';
import { AI_PROVIDER_IDS } from '../store';
import { ANSWER_LIMIT_BYTES } from './answer-bounds';
import { aiProviderConfigs } from './provider-configs';
import { buildProviderRequest, readAnswer, refusalText, type ReplyLike } from './provider-request';

const prompts = { systemPrompt: 'S "1"\nline', userPrompt: 'U é 🦊' };
const KEY = 'key-123';

const chat = (model: string, temperature: number) =>
  `{"model":"${model}","messages":[{"role":"system","content":"S \\"1\\"\\nline"},{"role":"user","content":"U é 🦊"}],"temperature":${temperature},"response_format":{"type":"json_object"}}`;

const requests = [
  {
    provider: 'openai',
    model: 'gpt-4o',
    url: 'https://api.openai.com/v1/chat/completions',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${KEY}` },
    body: chat('gpt-4o', 0.2),
  },
  {
    provider: 'anthropic',
    model: 'claude-3-5-haiku-20241022',
    url: 'https://api.anthropic.com/v1/messages',
    headers: {
      'Content-Type': 'application/json',
      'x-api-key': KEY,
      'anthropic-version': '2023-06-01',
      'anthropic-dangerous-direct-browser-access': 'true',
    },
    body: '{"model":"claude-3-5-haiku-20241022","max_tokens":4096,"system":"S \\"1\\"\\nline","messages":[{"role":"user","content":"U é 🦊"}],"temperature":0.2}',
  },
  {
    provider: 'deepseek',
    model: 'deepseek-chat',
    url: 'https://api.deepseek.com/chat/completions',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${KEY}` },
    body: chat('deepseek-chat', 0.3),
  },
  {
    provider: 'gemini',
    model: 'gemini-1.5-pro',
    url: 'https://generativelanguage.googleapis.com/v1beta/models/gemini-1.5-pro:generateContent',
    headers: { 'Content-Type': 'application/json', 'x-goog-api-key': KEY },
    body: '{"systemInstruction":{"parts":[{"text":"S \\"1\\"\\nline"}]},"contents":[{"role":"user","parts":[{"text":"U é 🦊"}]}],"generationConfig":{"temperature":0.2,"responseMimeType":"application/json"}}',
  },
  {
    provider: 'groq',
    model: 'mixtral-8x7b',
    url: 'https://api.groq.com/openai/v1/chat/completions',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${KEY}` },
    body: chat('mixtral-8x7b', 0.2),
  },
] as const;

describe('provider requests', () => {
  it.each(requests)('builds the exact $provider request', ({ provider, model, url, headers, body }) => {
    const request = buildProviderRequest(provider, aiProviderConfigs[provider], KEY, model, prompts);
    expect(request.url).toBe(url);
    // Header order is part of what the service sees.
    expect(Object.entries(request.headers)).toEqual(Object.entries(headers));
    expect(request.body).toBe(body);
  });

  it.each(AI_PROVIDER_IDS)('sends the %s key only in its own header', (provider) => {
    const request = buildProviderRequest(provider, aiProviderConfigs[provider], 'SECRET-KEY', 'some-model', prompts);
    expect(request.url).not.toContain('SECRET-KEY');
    expect(request.body).not.toContain('SECRET-KEY');
    expect(Object.values(request.headers).filter((v) => v.includes('SECRET-KEY'))).toHaveLength(1);
  });

  it('names the model in the gemini path and leaves the body alike', () => {
    const gemini = aiProviderConfigs.gemini;
    const flash = buildProviderRequest('gemini', gemini, KEY, 'gemini-1.5-flash', prompts);
    const pro = buildProviderRequest('gemini', gemini, KEY, 'gemini-1.5-pro', prompts);
    expect(flash.url).toMatch(/\/gemini-1\.5-flash:generateContent$/);
    expect(pro.body).toBe(flash.body);
  });
});

const reply = (status: number, body: string): ReplyLike => new Response(body, { status });

const answers = {
  openai: { choices: [{ message: { content: 'A' } }] },
  anthropic: { content: [{ type: 'text', text: 'A' }] },
  deepseek: { choices: [{ message: { content: 'A' } }] },
  gemini: { candidates: [{ content: { parts: [{ text: 'A' }] } }] },
  groq: { choices: [{ message: { content: 'A' } }] },
};

describe('reading a reply', () => {
  it.each(AI_PROVIDER_IDS)('takes the %s answer from its place', async (provider) => {
    expect(await readAnswer(reply(200, JSON.stringify(answers[provider])), aiProviderConfigs[provider])).toBe('A');
  });

  const emptyAnswers: [string, unknown][] = [
    ['openai', { choices: [{ message: { content: '' } }] }],
    ['openai', { choices: [] }],
    ['openai', null],
    ['openai', [1, 2]],
    ['deepseek', { choices: [{ message: { content: 5 } }] }],
    ['anthropic', { content: [{ type: 'text', text: '' }] }],
    ['anthropic', { content: [{ type: 'tool_use', id: 'x' }, { type: 'text', text: 'later' }] }],
    ['gemini', { candidates: [{ content: { parts: [{ text: '' }] } }] }],
    ['gemini', { candidates: [{}] }],
    ['groq', 'a bare string'],
  ];
  it.each(emptyAnswers)('fails a %s reply without an answer: %j', async (provider, body) => {
    await expect(readAnswer(reply(200, JSON.stringify(body)), aiProviderConfigs[provider as 'openai'])).rejects.toThrow(
      'Failed to extract content from AI response',
    );
  });

  it('fails a success reply that is not JSON with the reader\'s message', async () => {
    await expect(readAnswer(reply(200, '<html>'), aiProviderConfigs.openai)).rejects.toThrow(SyntaxError);
  });

  it.each([
    ['an error record with a message', 401, '{"error":{"message":"Invalid key","type":"auth"}}', 'Invalid key'],
    ['an error text', 429, '{"error":"Slow down"}', 'Slow down'],
    ['an error record with an empty message', 400, '{"error":{"message":""}}', 'API request failed with status 400'],
    ['an error record with a numeric message', 400, '{"error":{"message":7}}', 'API request failed with status 400'],
    ['an empty error text', 500, '{"error":""}', 'API request failed with status 500'],
    ['no error member', 503, '{"detail":"x"}', 'API request failed with status 503'],
    ['a body that is not JSON', 502, 'Bad gateway', 'API request failed with status 502'],
    ['a JSON null', 404, 'null', 'API request failed with status 404'],
    ['an empty body', 401, '', 'API request failed with status 401'],
  ])('words a refusal with %s', async (_, status, body, text) => {
    expect(refusalText(status, body)).toBe(text);
    await expect(readAnswer(reply(status, body), aiProviderConfigs.groq)).rejects.toThrow(text);
  });

  it('refuses a success reply past the limit before reading it as JSON', async () => {
    const huge = `{"choices":[{"message":{"content":"${'x'.repeat(ANSWER_LIMIT_BYTES)}"}}]}`;
    await expect(readAnswer(reply(200, huge), aiProviderConfigs.openai)).rejects.toThrow("The AI service's answer is larger than 8 MiB and was not read");
  });

  it('words a refusal past the limit by its status', async () => {
    await expect(readAnswer(reply(500, `{"error":"${'x'.repeat(ANSWER_LIMIT_BYTES)}"}`), aiProviderConfigs.openai)).rejects.toThrow(
      /^API request failed with status 500$/,
    );
  });

  it('words a refusal by its status when its body cannot be read', async () => {
    const breaks = new ReadableStream<Uint8Array>({ pull: (controller) => controller.error(new TypeError('network error')) });
    const broken: ReplyLike = new Response(breaks, { status: 502 });
    await expect(readAnswer(broken, aiProviderConfigs.groq)).rejects.toThrow(/^API request failed with status 502$/);
  });
});
