/** What keeps the program's data folder from taking writes: nothing, a full disk, or a refusal. */
export type DataFolderProblem = '' | 'full' | 'unwritable';

// The program answers through this handler; the name is the one shell_texts.hpp registers.
export const STORAGE_CHECK_HANDLER = 'quillonStorage';

interface ReplyingHandler {
  postMessage(message: null): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, ReplyingHandler | undefined> };
  }
}

/**
 * The engine writes local storage to disk on its own schedule and tells the page nothing when
 * that fails. This waits for the engine to take what was written so far (its storage connection
 * answers after the writes before it), then asks the program whether the data folder still takes
 * writes: a failed write leaves its disk without room. Without the program there is nothing to ask.
 */
export async function dataFolderProblem(): Promise<DataFolderProblem> {
  const handler = window.webkit?.messageHandlers?.[STORAGE_CHECK_HANDLER];
  if (handler === undefined) return '';
  try {
    await indexedDB.databases();
  } catch {
    // The check below still tells.
  }
  try {
    const reply = await handler.postMessage(null);
    const problem = (reply as { problem?: unknown } | null)?.problem;
    return problem === 'full' || problem === 'unwritable' ? problem : '';
  } catch {
    // A check that cannot be made is no evidence of a lost write.
    return '';
  }
}
