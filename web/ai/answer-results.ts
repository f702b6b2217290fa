// From the body of a service's success reply to the results a run applies: pure, so that it can
// run on a thread of its own.
import { FolderDepthCuts, type BookmarkUpdate } from '../store';
import { runTexts } from './ai-texts';
import { boundedUpdates } from './answer-bounds';
import { updatesFromAnswer } from './organize-plan';
import { providerConfig } from './provider-configs';
import { answerText } from './provider-request';

export interface AnswerResults {
  updates: BookmarkUpdate[];
  /** Results left out for a field past its bound. */
  leftOut: number;
  /** Folders cut to the depth the library keeps. */
  foldersCut: number;
}

/** Throws the JSON reader's error, or the run's text for an answer that holds nothing. */
export function resultsFromBody(provider: string, body: string): AnswerResults {
  const config = providerConfig(provider);
  if (config === undefined) throw new Error(runTexts.unknownProvider(provider));
  const cuts = new FolderDepthCuts();
  const { kept, leftOut } = boundedUpdates(updatesFromAnswer(answerText(body, config), cuts));
  return { updates: kept, leftOut, foldersCut: cuts.count };
}
