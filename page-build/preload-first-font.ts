import type { Plugin } from 'vite';

// The face that the first frame's text needs. The engine asks for a face only once a layout
// shows text of its range, and holds the first paint until it has it: named in the page
// document, it is fetched beside the script instead of after it. The other faces are left to
// load when text of their range shows.
const FIRST_FACE = /(^|\/)geist-latin-wght-normal-[\w-]{8}\.woff2$/;

export function preloadFirstFont(): Plugin {
  return {
    name: 'quillon-preload-first-font',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const face = Object.keys(context.bundle ?? {}).find((file) => FIRST_FACE.test(file));
        if (!face) throw new Error('the Latin face of Geist is missing from the build');
        return [
          {
            tag: 'link',
            attrs: { rel: 'preload', href: `/${face}`, as: 'font', type: 'font/woff2', crossorigin: true },
            injectTo: 'head',
          },
        ];
      },
    },
  };
}
