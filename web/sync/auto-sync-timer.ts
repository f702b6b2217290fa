import { bookmarkListText, type Bookmark } from '../store';
import { AUTO_SYNC_DELAY_MS, autoSyncCheck, type AutoSyncMemory } from './auto-sync-check';
import type { SyncTarget } from './sync-state';

/**
 * The one text by which automatic sync tells lists apart, for a list checked, pushed or pulled
 * alike: were two makers to disagree on a list, a push or pull would be followed by a timed push
 * of what the repository already holds. The store's maker is `JSON.stringify` of the list, and
 * answers at once for a list it has made before.
 */
export const listSnapshot = (list: readonly Bookmark[]): string => bookmarkListText(list);

/** What a check reads, as it is when the check runs. */
export interface AutoSyncNow {
  enabled: boolean;
  target: SyncTarget | null;
  list: readonly Bookmark[];
}

export interface AutoSyncTimerPorts {
  read(): AutoSyncNow;
  /** Runs a timed push that has fallen due. */
  push(list: readonly Bookmark[], target: SyncTarget): void;
  /** Runs a task once the page has painted; gives its cancel. */
  afterPaint(task: () => void): () => void;
}

export interface AutoSyncTimer {
  /** A check of the list and settings as they will be once this change is painted. */
  checkAfterPaint(): void;
  cancelTimedPush(): void;
  /** A list the repository now holds, pushed by hand: no timed push follows for it. */
  recordPushed(list: readonly Bookmark[]): void;
  /**
   * A pulled list is about to replace the library: it is recorded, so its check finds nothing
   * to push. Checks still waiting are for the list it replaces: one that ran late would record
   * that list over this one and have the replacement pushed. A push timed for the replaced
   * library goes with it.
   */
  recordPulled(list: readonly Bookmark[]): void;
  stop(): void;
}

interface TimedPush {
  timer: ReturnType<typeof setTimeout>;
  list: readonly Bookmark[];
}

export function createAutoSyncTimer(ports: AutoSyncTimerPorts): AutoSyncTimer {
  let memory: AutoSyncMemory = { firstChecked: false, lastSnapshot: '' };
  let scheduled: TimedPush | null = null;
  const waitingChecks = new Set<() => void>();

  const cancelTimedPush = () => {
    if (scheduled !== null) clearTimeout(scheduled.timer);
    scheduled = null;
  };

  const dropWaitingChecks = () => {
    for (const cancel of waitingChecks) cancel();
    waitingChecks.clear();
  };

  const schedule = (list: readonly Bookmark[]) => {
    cancelTimedPush();
    // Token and repository are the ones current now; a later choice reschedules.
    const { target } = ports.read();
    if (target === null) return;
    const timer = setTimeout(() => {
      scheduled = null;
      ports.push(list, target);
    }, AUTO_SYNC_DELAY_MS);
    scheduled = { list, timer };
  };

  const check = () => {
    const now = ports.read();
    const { step, memory: next } = autoSyncCheck(memory, {
      active: now.enabled && now.target !== null,
      snapshot: () => listSnapshot(now.list),
      isEmpty: now.list.length === 0,
      hasScheduled: scheduled !== null,
    });
    memory = next;
    if (step === 'cancel') cancelTimedPush();
    else if (step === 'schedule') schedule(now.list);
    else if (step === 'reschedule' && scheduled !== null) schedule(scheduled.list);
  };

  const record = (list: readonly Bookmark[]) => {
    memory = { ...memory, lastSnapshot: listSnapshot(list) };
  };

  return {
    checkAfterPaint() {
      // Each change keeps its own check, in order, so that none of the snapshot rules is skipped.
      const cancel = ports.afterPaint(() => {
        waitingChecks.delete(cancel);
        check();
      });
      waitingChecks.add(cancel);
    },
    cancelTimedPush,
    recordPushed: record,
    recordPulled(list) {
      dropWaitingChecks();
      cancelTimedPush();
      record(list);
    },
    stop() {
      dropWaitingChecks();
      cancelTimedPush();
    },
  };
}
