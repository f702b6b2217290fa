// Limits for the few browser tests that move tens of megabytes: sized for a busy 2-core machine,
// where they take several times what they take alone. Every wait still ends on its condition.
export const HEAVY_TEST_MS = 300_000;
export const HEAVY_WAIT_MS = 180_000;
