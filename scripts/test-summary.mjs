#!/usr/bin/env node
// Adds up the reports of every test runner in test-results/ and prints one closing line.
// A runner that ran no test counts as a failure, so an empty suite can never pass. Skipped tests
// are counted and listed by group, so a checkout that lacks something says what it left out.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const dir = process.argv[2] ?? 'test-results';
const expected = process.argv.slice(3);
let passed = 0;
let failed = 0;
let skipped = 0;
let bad = false;

const SKIPPED_STATES = new Set(['pending', 'skipped', 'todo', 'disabled']);

// Counts skipped tests under "file › outermost group" (or the test's own title when it has none).
function skippedGroups(report) {
  const groups = new Map();
  for (const file of report.testResults ?? []) {
    const name = relative(process.cwd(), file.name ?? '');
    for (const test of file.assertionResults ?? []) {
      if (!SKIPPED_STATES.has(test.status)) continue;
      const key = `${name} › ${test.ancestorTitles?.[0] ?? test.title}`;
      groups.set(key, (groups.get(key) ?? 0) + 1);
    }
  }
  return groups;
}

function fromVitest(report) {
  return {
    passed: report.numPassedTests,
    failed: report.numFailedTests + (report.success === false && report.numFailedTests === 0 ? 1 : 0),
    skipped: report.numPendingTests + report.numTodoTests,
    groups: skippedGroups(report),
  };
}

function fromJunit(xml) {
  let p = 0, f = 0, s = 0;
  for (const m of xml.matchAll(/<testsuite\b([^>]*)>/g)) {
    const attr = (name) => Number((m[1].match(new RegExp(`\\b${name}="(\\d+)"`)) ?? [0, 0])[1]);
    const total = attr('tests');
    const fail = attr('failures') + attr('errors');
    const skip = attr('skipped') + attr('disabled');
    p += total - fail - skip; f += fail; s += skip;
  }
  const groups = new Map();
  for (const m of xml.matchAll(/<testcase\b[^>]*\bname="([^"]*)"[^>]*>(?:(?!<\/testcase>)[\s\S])*?<skipped\b/g)) {
    groups.set(m[1], (groups.get(m[1]) ?? 0) + 1);
  }
  return { passed: p, failed: f, skipped: s, groups };
}

const files = readdirSync(dir).filter((f) => f.endsWith('.json') || f.endsWith('.xml')).sort();
const seen = new Set();
for (const file of files) {
  const name = file.replace(/\.(json|xml)$/, '');
  seen.add(name);
  const text = readFileSync(join(dir, file), 'utf8');
  const r = file.endsWith('.json') ? fromVitest(JSON.parse(text)) : fromJunit(text);
  passed += r.passed; failed += r.failed; skipped += r.skipped;
  const empty = r.passed + r.failed === 0;
  if (empty || r.failed) bad = true;
  console.log(`  ${name}: ${r.passed} passed, ${r.failed} failed, ${r.skipped} skipped${empty ? '  <- ran no test' : ''}`);
  for (const [group, count] of r.groups) console.log(`    skipped ${count}: ${group}`);
}
for (const name of expected) {
  if (!seen.has(name)) {
    console.log(`  ${name}: no report  <- did not run`);
    bad = true;
  }
}
console.log(`tests: ${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(bad || passed === 0 ? 1 : 0);
