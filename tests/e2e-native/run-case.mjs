// Runs one end-to-end case of the real program: node run-case.mjs <case>; --list names them all.
// Each area keeps its cases in a file of its own here, named *cases.mjs.
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { SKIP_STATUS, SkipCase } from './support/skip-case.mjs';

const folder = dirname(fileURLToPath(import.meta.url));
const cases = {};
for (const file of readdirSync(folder).filter((f) => f.endsWith('cases.mjs')).sort()) {
  const module = await import(pathToFileURL(join(folder, file)).href);
  for (const [name, body] of Object.entries(module.cases)) {
    if (name in cases) throw new Error(`case "${name}" is defined twice (${file})`);
    cases[name] = body;
  }
}

const name = process.argv[2];
if (name === '--list') {
  console.log(Object.keys(cases).join('\n'));
  process.exit(0);
}
const body = cases[name];
if (!body) {
  console.error(`unknown case "${name}"; known: ${Object.keys(cases).join(', ')}`);
  process.exit(2);
}
try {
  await body();
  console.log(`PASS ${name}`);
  process.exit(0);
} catch (error) {
  if (error instanceof SkipCase) {
    console.log(`SKIP ${name}: ${error.message}`);
    process.exit(SKIP_STATUS);
  }
  console.error(`FAIL ${name}\n${error.stack ?? error}`);
  process.exit(1);
}
