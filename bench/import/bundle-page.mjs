import { build } from 'rolldown';

/** Bundles the benchmark's page script (our reader, the floor, the npm parser) for Chromium. */
export async function bundlePageScript(entry) {
  const result = await build({
    input: entry,
    platform: 'browser',
    write: false,
    logLevel: 'silent',
    output: { format: 'iife', minify: true },
  });
  return result.output[0].code;
}
