import type { AnswerResults } from './answer-results';

export interface AnswerRequest {
  provider: string;
  body: string;
}

export type AnswerReply = { ok: true; results: AnswerResults } | { ok: false; message: string };
