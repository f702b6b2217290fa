import type { Plugin } from 'vite';
import { appDefaultTheme, applyStoredThemeClass, themeStorageKey } from '../web/frame/theme-class';

// The application's script is a module and runs after the document has been painted once: the
// stored theme is applied by a small script of the document itself, read before the body is.
export function themeBeforePaint(): Plugin {
  const script = `(${applyStoredThemeClass.toString()})(${JSON.stringify(themeStorageKey)}, ${JSON.stringify(appDefaultTheme)});`;
  return {
    name: 'quillon-theme-before-paint',
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        if (!html.includes('</title>')) throw new Error('the page document has no title to follow');
        return html.replace('</title>', `</title>\n    <script>${script}</script>`);
      },
    },
  };
}
