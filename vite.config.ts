import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { classOverridesPlugin } from './page-build/class-overrides';
import { preloadFirstFont } from './page-build/preload-first-font';

// One script, one stylesheet, fonts and images as files: the native asset table
// compiles in exactly what lands in dist/.
// Mode "e2e" is the test-only build whose outside services a test may point at 127.0.0.1.
export default defineConfig(({ mode }) => ({
  root: 'web',
  publicDir: 'public',
  base: '/',
  plugins: [react(), tailwindcss(), classOverridesPlugin(), preloadFirstFont()],
  build: {
    outDir: mode === 'e2e' ? '../dist-e2e' : '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    rolldownOptions: {
      output: { codeSplitting: false },
    },
  },
  server: { host: '127.0.0.1' },
  preview: { host: '127.0.0.1' },
}));
