import type { DataFolderProblem } from './data-folder-check';

/** Why changes are not being kept: a write storage refused, or what the data folder check found. */
export type UnsavedCause = 'refused' | Exclude<DataFolderProblem, ''>;

export interface SaveCheck {
  /**
   * For a notice that announces changes as saved: resolves once the changes made so far are
   * written and the data folder has taken them, true; or false once `tell` has had the cause.
   */
  whenSaved(): Promise<boolean>;
  /**
   * For every change: tells a data folder problem when it first appears (a refused write is told
   * by the storage that refused it).
   */
  watch(): void;
}

/**
 * `written` resolves once the changes made so far are written, false when storage refused one;
 * `problem` is asked after that. Calls that come while a check runs share the one after it, which
 * covers their changes.
 */
export function createSaveCheck(
  written: () => Promise<boolean>,
  problem: () => Promise<DataFolderProblem>,
  tell: (cause: UnsavedCause) => void,
): SaveCheck {
  let running: Promise<UnsavedCause | ''> | undefined;
  let queued: Promise<UnsavedCause | ''> | undefined;
  let lastFound: DataFolderProblem = '';

  async function check(): Promise<UnsavedCause | ''> {
    return (await written()) ? problem() : 'refused';
  }

  function start(): Promise<UnsavedCause | ''> {
    const run = check().finally(() => {
      if (running === run) running = undefined;
    });
    running = run;
    return run;
  }

  function next(): Promise<UnsavedCause | ''> {
    if (running === undefined) return start();
    queued ??= running
      .catch(() => '')
      .then(() => {
        queued = undefined;
        return start();
      });
    return queued;
  }

  return {
    async whenSaved() {
      const cause = await next();
      if (cause === '') return true;
      tell(cause);
      return false;
    },
    watch() {
      void next().then((cause) => {
        if (cause === 'refused') return;
        if (cause !== '' && cause !== lastFound) tell(cause);
        lastFound = cause;
      });
    },
  };
}
