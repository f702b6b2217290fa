import { exportCsv, exportJsonTree, exportNetscapeHtml } from '../../web/import-export/export-writers';

declare global {
  interface Window {
    writersBench: typeof writersBench;
  }
}

const WRITERS = { exportJsonTree, exportCsv, exportNetscapeHtml };

/** Median time of each writer over `runs` calls, with the length of what it wrote. */
function writersBench(library: Parameters<typeof exportCsv>[0], runs: number) {
  return Object.entries(WRITERS).map(([name, write]) => {
    const times: number[] = [];
    let chars = 0;
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      chars = write(library).length;
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return { name, ms: times[Math.floor(runs / 2)], chars };
  });
}

window.writersBench = writersBench;
