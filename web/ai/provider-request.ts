// One request to a provider and the reading of its reply; failures are thrown as their texts.
import { fetchOutside } from '../outside-request';
import { replyTexts } from './ai-texts';
import { ANSWER_LIMIT_BYTES } from './answer-bounds';
import { readBodyWithin, type StreamedReply } from './answer-body';
import { endpointFor, type AiProviderConfig } from './provider-configs';

export interface ProviderRequest {
  url: string;
  headers: Record<string, string>;
  body: string;
}

export interface PromptPair {
  systemPrompt: string;
  userPrompt: string;
}

export function buildProviderRequest(
  provider: string,
  config: AiProviderConfig,
  apiKey: string,
  model: string,
  prompts: PromptPair,
): ProviderRequest {
  return {
    url: endpointFor(provider, config, model),
    headers: config.buildHeaders(apiKey),
    body: JSON.stringify(config.buildBody(model, prompts.systemPrompt, prompts.userPrompt)),
  };
}

/** What the run needs of a reply; a fetch Response is one. */
export interface ReplyLike extends StreamedReply {
  ok: boolean;
  status: number;
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** The text of a refused request, from what its body says or from its status. */
export function refusalText(status: number, body: string): string {
  let parsed: unknown = {};
  try {
    parsed = JSON.parse(body);
  } catch {
    // A body that cannot be read says nothing.
  }
  const error = parsed !== null && typeof parsed === 'object' ? (parsed as Record<string, unknown>).error : undefined;
  const message = error !== null && typeof error === 'object' ? (error as Record<string, unknown>).message : undefined;
  return nonEmptyText(message) ?? nonEmptyText(error) ?? replyTexts.statusFailed(status);
}

const readBody = (reply: ReplyLike) => readBodyWithin(reply, ANSWER_LIMIT_BYTES, replyTexts.tooLarge(ANSWER_LIMIT_BYTES));

async function refusalBody(reply: ReplyLike): Promise<string> {
  try {
    return await readBody(reply);
  } catch {
    // The status alone then says what went wrong.
    return '';
  }
}

/** The body of a success reply, unparsed; a refusal throws its text. */
export async function readReplyBody(reply: ReplyLike): Promise<string> {
  if (!reply.ok) throw new Error(refusalText(reply.status, await refusalBody(reply)));
  return readBody(reply);
}

/** The answer text in a success reply's body; throws the JSON reader's error, or when there is none. */
export function answerText(body: string, config: AiProviderConfig): string {
  const answer = config.extractContent(JSON.parse(body));
  if (answer === undefined || answer === '') throw new Error(replyTexts.noContent);
  return answer;
}

export async function readAnswer(reply: ReplyLike, config: AiProviderConfig): Promise<string> {
  return answerText(await readReplyBody(reply), config);
}

export type FetchLike = (url: string, init: { method: string; headers: Record<string, string>; body: string }) => Promise<ReplyLike>;

/** Sends the request and answers the body of its success reply, unparsed. */
export async function sendProviderRequest(request: ProviderRequest, send: FetchLike = fetchOutside): Promise<string> {
  const reply = await send(request.url, { method: 'POST', headers: request.headers, body: request.body });
  return readReplyBody(reply);
}
