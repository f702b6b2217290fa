// What one automatic-sync check decides; the auto-sync timer carries it out.

export const AUTO_SYNC_DELAY_MS = 30_000;

export interface AutoSyncMemory {
  /** Set by the first check that finds automatic sync active; the list it sees is never pushed. */
  firstChecked: boolean;
  lastSnapshot: string;
}

/** cancel: drop the scheduled push; schedule: a new push of this list; reschedule: the same push, later. */
export type AutoSyncStep = 'cancel' | 'schedule' | 'reschedule' | 'none';

export interface AutoSyncInput {
  active: boolean;
  snapshot: () => string;
  isEmpty: boolean;
  hasScheduled: boolean;
}

export function autoSyncCheck(memory: AutoSyncMemory, input: AutoSyncInput): { step: AutoSyncStep; memory: AutoSyncMemory } {
  if (!input.active) return { step: 'cancel', memory };
  const snapshot = input.snapshot();
  if (!memory.firstChecked) return { step: 'none', memory: { firstChecked: true, lastSnapshot: snapshot } };
  if (snapshot !== memory.lastSnapshot) {
    const next = { ...memory, lastSnapshot: snapshot };
    return { step: input.isEmpty ? 'cancel' : 'schedule', memory: next };
  }
  return { step: input.hasScheduled ? 'reschedule' : 'none', memory };
}
