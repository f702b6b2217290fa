// How long the web suites let one test, hook or wait run before calling it hung. Sized for the
// slowest machine they must pass on: two cores with two busy loops per core beside the run, where
// a test takes several times what it takes alone. Every wait still ends on its condition.
export const TEST_LIMIT_MS = 120_000;
export const WAIT_LIMIT_MS = 60_000;
// The few tests that move tens of megabytes or walk every pair of the page's classes.
export const HEAVY_TEST_MS = 300_000;
export const HEAVY_WAIT_MS = 180_000;

/**
 * Workers for a run with `cores` to use: half of them, at least one. The runner gives a worker a
 * fixed minute to start, and its own process serves every worker: on a busy machine both need room.
 */
export function workersFor(cores: number, most = Infinity): number {
  return Math.max(1, Math.min(most, Math.floor(cores / 2)));
}
