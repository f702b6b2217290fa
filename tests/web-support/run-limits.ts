// How long the web suites let one test, hook or wait run before calling it hung. Sized for the
// slowest machine they must pass on: two cores with two busy loops per core beside the run, where
// a test takes several times what it takes alone. Every wait still ends on its condition.
export const TEST_LIMIT_MS = 120_000;
export const WAIT_LIMIT_MS = 60_000;

/**
 * Workers for a run with `cores` to use: half of them, at least one. The runner's own process
 * serves every worker; beside more workers on a busy machine it answers their start too late.
 */
export function workersFor(cores: number, most = Infinity): number {
  return Math.max(1, Math.min(most, Math.floor(cores / 2)));
}
