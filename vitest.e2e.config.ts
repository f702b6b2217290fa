import { defineConfig } from 'vitest/config';

// Browser tests: the built dist/ served on 127.0.0.1 and driven in Debian's Chromium.
export default defineConfig({
  test: {
    include: ['tests/e2e-web/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['tests/e2e-web/support/global-setup.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll ends on its condition; the default second is too short for a busy 2-core machine.
    expect: { poll: { timeout: 30_000 } },
    fileParallelism: true,
    maxWorkers: 4,
    passWithNoTests: false,
    reporters: ['default', 'json'],
    outputFile: { json: 'test-results/web-e2e.json' },
  },
});
