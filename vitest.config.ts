import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { classOverridesPlugin } from './page-build/class-overrides';
import { TEST_LIMIT_MS, WAIT_LIMIT_MS, workersFor } from './tests/web-support/run-limits';

// Unit tests sit beside the modules they test.
export default defineConfig({
  // The class join's table comes from a build plugin, as in the page build.
  plugins: [react(), classOverridesPlugin()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['tests/web-support/test-setup.ts'],
    maxWorkers: workersFor(availableParallelism()),
    testTimeout: TEST_LIMIT_MS,
    hookTimeout: TEST_LIMIT_MS,
    expect: { poll: { timeout: WAIT_LIMIT_MS } },
    passWithNoTests: false,
    reporters: ['default', 'json'],
    outputFile: { json: 'test-results/web-unit.json' },
  },
});
