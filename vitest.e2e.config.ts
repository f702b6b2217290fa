import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import { TEST_LIMIT_MS, WAIT_LIMIT_MS, workersFor } from './tests/web-support/run-limits';

// Browser tests: the built dist/ served on 127.0.0.1 and driven in Debian's Chromium.
export default defineConfig({
  test: {
    include: ['tests/e2e-web/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['tests/e2e-web/support/global-setup.ts'],
    testTimeout: TEST_LIMIT_MS,
    hookTimeout: TEST_LIMIT_MS,
    expect: { poll: { timeout: WAIT_LIMIT_MS } },
    fileParallelism: true,
    // Each worker drives a browser of its own, itself several processes.
    maxWorkers: workersFor(availableParallelism(), 4),
    passWithNoTests: false,
    reporters: ['default', 'json'],
    outputFile: { json: 'test-results/web-e2e.json' },
  },
});
