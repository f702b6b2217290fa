import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { classOverridesPlugin } from './page-build/class-overrides';

// Unit tests sit beside the modules they test.
export default defineConfig({
  // The class join's table comes from a build plugin, as in the page build.
  plugins: [react(), classOverridesPlugin()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['tests/web-support/test-setup.ts'],
    // Mounting the whole page takes seconds on a busy 2-core machine; polls still end on their condition.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    expect: { poll: { timeout: 10_000 } },
    passWithNoTests: false,
    reporters: ['default', 'json'],
    outputFile: { json: 'test-results/web-unit.json' },
  },
});
