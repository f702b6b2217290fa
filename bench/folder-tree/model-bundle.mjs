import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const root = fileURLToPath(new URL('../..', import.meta.url));

/** The tree model and its timing loop as one script to run inside a page. */
export async function bundleModel() {
  const [output] = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: { write: false, minify: true, lib: { entry: 'bench/folder-tree/model-entry.ts', formats: ['iife'], name: 'folderTreeModelBundle' } },
  });
  return output.output[0].code;
}
