// Start-up of the real program against a bare WebKitGTK window (the floor): process start to
// the page's first contentful paint, peak memory of the process tree, and the time the page
// waits for its script from the asset protocol. Medians of several runs; prints the figures,
// with the steps the first paint waits for (from the page's own timing entries).
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { cpus } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
if (process.env.QUILLON_TEST_SESSION !== '1') {
  // Needs a display and a private session: run again inside one.
  const r = spawnSync(join(root, 'scripts/with-test-session'), [process.execPath, fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const webdriver = await import('../../tests/e2e-native/support/webdriver.mjs');
// On a busy machine the driver may ask for the view before the window has one: start again.
async function startProgram(options) {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await webdriver.startProgram(options);
    } catch (error) {
      if (attempt === 5 || !/session not created/.test(String(error))) throw error;
    }
  }
}
const build = process.env.QUILLON_BUILD_DIR ?? join(root, 'build');
const RUNS = Number(process.env.QUILLON_BENCH_RUNS ?? 7);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function descendants(pid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {}
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) out.push(...(children.get(out[i]) ?? []));
  return out;
}

// Peak resident memory of each process of the tree, by the engine's process kind (the program
// itself counts as "program").
function peakKiB(pid) {
  const byKind = { program: 0, WebKitWebProces: 0, WebKitNetworkPr: 0, other: 0 };
  for (const p of descendants(pid)) {
    try {
      const status = readFileSync(`/proc/${p}/status`, 'utf8');
      const m = status.match(/VmHWM:\s+(\d+) kB/);
      const name = status.match(/Name:\s+(\S+)/)?.[1];
      const kind = p === pid ? 'program' : name in byKind ? name : 'other';
      if (m) byKind[kind] += Number(m[1]);
    } catch {}
  }
  return byKind;
}

async function measure(binary, withScript) {
  const startFile = join(process.env.XDG_RUNTIME_DIR ?? '/tmp', `quillon-start-${process.pid}-${Date.now()}`);
  const program = await startProgram({ env: { QUILLON_BIN: binary, QUILLON_START_FILE: startFile } });
  try {
    // Epoch times of each step; the page's own are null where it has none (the bare page).
    const marks = await program.run(`
      const entry = await new Promise((done) => {
        const found = performance.getEntriesByName('first-contentful-paint')[0];
        if (found) return done(found);
        new PerformanceObserver((list) => done(list.getEntries()[0])).observe({ type: 'paint', buffered: true });
      });
      const at = (ms) => (ms > 0 ? performance.timeOrigin + ms : null);
      // The engine keeps no resource timing for the app's own scheme: the script's request is
      // timed apart, below.
      const [nav] = performance.getEntriesByType('navigation');
      return {
        navigation: performance.timeOrigin,
        document: at(nav?.responseEnd ?? 0),
        ran: at(nav?.domContentLoadedEventEnd ?? 0),
        paint: performance.timeOrigin + entry.startTime,
      };`);
    const startNs = BigInt((await readFile(startFile, 'utf8')).trim());
    const startMs = Number(startNs / 1000n) / 1000;
    // A page given inline (the floor) has no document response or script of its own.
    const own = (v) => (withScript ? v - startMs : null);
    const steps = {
      navigation: marks.navigation - startMs,
      document: marks.document === null ? null : own(marks.document),
      ran: marks.ran === null ? null : own(marks.ran),
      paint: marks.paint - startMs,
    };
    const startup = steps.paint;
    const pid = Number((await readFile(program.files.pid, 'utf8')).trim());
    const processes = peakKiB(pid);
    const memory = Object.values(processes).reduce((a, b) => a + b, 0);
    let script;
    if (withScript) {
      script = await program.run(`
        const src = document.querySelector('script[src]').src;
        const times = [];
        for (let i = 0; i < 15; i++) {
          const t = performance.now();
          await (await fetch(src, { cache: 'no-store' })).arrayBuffer();
          times.push(performance.now() - t);
        }
        times.sort((a, b) => a - b);
        return times[7];`);
    }
    await program.closeWindow();
    await program.exitStatus();
    return { startup, memory, script, steps, processes };
  } finally {
    await program.stop();
  }
}

const subjects = [
  ['bare WebKitGTK window (floor)', join(build, 'bench/host/host_bare_view'), false],
  ['quillon', join(build, 'src/quillon'), true],
];
// An earlier build of the program, to set a change beside what it replaced in the same run.
if (process.env.QUILLON_BENCH_BASELINE) subjects.push(['quillon (baseline build)', process.env.QUILLON_BENCH_BASELINE, true]);
// Taken in turns, so that a change of the machine's load falls on the floor and the program alike.
const runsOf = Object.fromEntries(subjects.map(([name]) => [name, []]));
const loadBefore = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
for (let i = 0; i < RUNS; i++) {
  for (const [name, binary, withScript] of subjects) runsOf[name].push(await measure(binary, withScript));
}
const loadAfter = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const rows = {};
for (const [name, , withScript] of subjects) {
  const runs = runsOf[name];
  rows[name] = {
    startup: median(runs.map((r) => r.startup)),
    // The page's own part of each start: from its navigation to its first paint.
    page: median(runs.map((r) => r.steps.paint - r.steps.navigation)),
    memory: median(runs.map((r) => r.memory)),
    script: withScript ? median(runs.map((r) => r.script)) : undefined,
    processes: Object.fromEntries(Object.keys(runs[0].processes).map((k) => [k, median(runs.map((r) => r.processes[k]))])),
    steps: Object.fromEntries(
      Object.keys(runs[0].steps).map((k) => [k, runs[0].steps[k] === null ? null : median(runs.map((r) => r.steps[k]))]),
    ),
  };
}

const floor = rows['bare WebKitGTK window (floor)'];
const app = rows.quillon;
const baseline = rows['quillon (baseline build)'];
console.log(`median of ${RUNS} runs each, taken in turns; load average (1, 5, 15 min) ${loadBefore} before, ${loadAfter} after (${cpus().length} cores)`);
for (const [name, r] of Object.entries(rows)) {
  console.log(`${name.padEnd(32)} start to first paint ${r.startup.toFixed(1).padStart(7)} ms (navigation to first paint ${r.page.toFixed(1).padStart(6)} ms)   peak memory (process tree) ${(r.memory / 1024).toFixed(1).padStart(6)} MiB`);
}
// Medians of each step on its own, so they need not add up to the start-up median.
const STEPS = [
  ['navigation', 'page navigation starts'],
  ['document', 'page document received'],
  ['ran', 'script fetched and run (DOMContentLoaded)'],
  ['paint', 'first contentful paint'],
];
console.log('ms after process start (median per step)   floor   quillon');
for (const [key, label] of STEPS) {
  const cell = (r) => (r.steps[key] === null ? '-' : r.steps[key].toFixed(1)).padStart(8);
  console.log(`  ${label.padEnd(40)}${cell(floor)}${cell(app)}`);
}
console.log('peak memory MiB (median per process kind)   floor   quillon');
for (const [key, label] of [['program', 'program (UI process)'], ['WebKitWebProces', 'web process'], ['WebKitNetworkPr', 'network process'], ['other', 'other']]) {
  const cell = (r) => (r.processes[key] / 1024).toFixed(1).padStart(8);
  console.log(`  ${label.padEnd(40)}${cell(floor)}${cell(app)}`);
}
console.log(`quillon script request from the page (median of 15 fetches)   ${app.script.toFixed(2)} ms`);
console.log(`start-up ratio to the floor: ${(app.startup / floor.startup).toFixed(2)}x (goal: within 1.3x)`);
console.log(`memory ratio to the floor: ${(app.memory / floor.memory).toFixed(2)}x (goal: within 1.2x)`);
if (baseline) {
  console.log(`baseline build's ratios to the same floor: start-up ${(baseline.startup / floor.startup).toFixed(2)}x, memory ${(baseline.memory / floor.memory).toFixed(2)}x`);
}
