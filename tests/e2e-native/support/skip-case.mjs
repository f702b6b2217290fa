// Thrown by a case that cannot run here; run-case.mjs reports it skipped with its reason.
export class SkipCase extends Error {}

// The status CTest reads as a skipped test.
export const SKIP_STATUS = 77;
