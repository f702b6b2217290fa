// Runs one end-to-end case of the real program: node run-case.mjs <case>.
import { cases } from './cases.mjs';

const name = process.argv[2];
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
  console.error(`FAIL ${name}\n${error.stack ?? error}`);
  process.exit(1);
}
