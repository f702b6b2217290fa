import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit tests sit beside the modules they test.
export default defineConfig({
  plugins: [react()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['web/test-setup.ts'],
    passWithNoTests: false,
    reporters: ['default', 'json'],
    outputFile: { json: 'test-results/web-unit.json' },
  },
});
