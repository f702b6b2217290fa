// Put into the running application page by the import benchmark, in Chromium and in the real
// program alike: makes the files, times today's reading on the page's thread, and drives one
// import through the page's own file chooser while it watches every frame.
import { readHtmlBookmarks } from '../../web/import-export/parse-html-bookmarks';
import { parseJsonBookmarks } from '../../web/import-export/parse-json-bookmarks';
import { readWithDocumentParser } from '../../tests/e2e-web/support/document-reading';
import { generateLibrary } from '../bookmarks/library.mjs';
import { generateBookmarkFile } from './generate-bookmark-file';

type Kind = 'html' | 'json';

const nextFrame = () => new Promise<number>((done) => requestAnimationFrame(done));

function makeFile(kind: Kind, size: number): string {
  return kind === 'json' ? JSON.stringify(generateLibrary(size)) : generateBookmarkFile(size, { icons: false });
}

// Gaps between frames while `work` runs, and what the import line showed in each.
async function watchFrames(work: () => Promise<void>) {
  const stamps: number[] = [];
  const shown: (string | null)[] = [];
  let watching = true;
  const look = () => {
    stamps.push(performance.now());
    shown.push(document.querySelector('[data-testid="import-progress"]')?.textContent ?? null);
    if (watching) requestAnimationFrame(look);
  };
  await nextFrame();
  requestAnimationFrame(look);
  await nextFrame();
  const start = performance.now();
  await work();
  const end = performance.now();
  watching = false;
  await nextFrame();
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  const painted = shown.filter((text, i) => text !== null && text !== shown[i - 1]).length;
  return { ms: end - start, longestFrame: Math.max(...gaps), frames: gaps.length, progressPainted: painted };
}

async function until(probe: () => boolean): Promise<void> {
  while (!probe()) await nextFrame();
}

async function openImportPage(): Promise<void> {
  await until(() => document.querySelector('[data-slot="sidebar"]') !== null);
  const button = [...document.querySelectorAll<HTMLButtonElement>('[data-slot="sidebar"] button')].find((b) => b.textContent?.trim() === 'Import');
  button!.click();
  await until(() => document.querySelector('input[type="file"]') !== null);
}

// When the reading is over, as the page shows it: a JSON file once the last of the worker's
// result has reached the page, a browser file once the import line first shows the whole.
function watchReader(kind: Kind): { readAt?: number } {
  const marks: { readAt?: number } = {};
  if (kind === 'html') {
    const total = / of /;
    const seen = new MutationObserver(() => {
      if (total.test(document.querySelector('[data-testid="import-progress"]')?.textContent ?? '')) {
        marks.readAt = performance.now();
        seen.disconnect();
      }
    });
    seen.observe(document.body, { subtree: true, childList: true, characterData: true });
    return marks;
  }
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      let received = 0;
      this.addEventListener('message', ({ data }) => {
        if (data?.type !== 'bookmarks') return;
        received += data.bookmarks.tagCounts.length;
        if (received >= data.total) marks.readAt = performance.now();
      });
    }
  };
  return marks;
}

const bench = {
  // The frame floor: frames of the idle page over half a second.
  idleFrames: () => watchFrames(() => new Promise((done) => setTimeout(done, 500))),

  // As the page read before: the file's text, then the parser on the page's thread.
  readToday: (kind: Kind, size: number) => {
    const file = new File([makeFile(kind, size)], `bookmarks.${kind}`);
    return watchFrames(async () => {
      const text = await file.text();
      const read = kind === 'json' ? parseJsonBookmarks(text).length : readWithDocumentParser(text).length;
      if (read !== size) throw new Error(`today's reading found ${read} of ${size}`);
    });
  },

  // The page's own reader of browser files, alone, as the Import page runs it.
  readHtmlInSlices: (size: number) => {
    const file = new File([makeFile('html', size)], 'bookmarks.html');
    return watchFrames(async () => {
      const read = (await readHtmlBookmarks(await file.text(), () => undefined)).length;
      if (read !== size) throw new Error(`the reader found ${read} of ${size}`);
    });
  },

  importFile: async (kind: Kind, size: number) => {
    // The page starts its reader when the Import page opens.
    const reader = watchReader(kind);
    await openImportPage();
    const text = makeFile(kind, size);
    const file = new File([text], `bookmarks.${kind}`, { type: kind === 'json' ? 'application/json' : 'text/html' });
    const done = `Successfully imported ${size} bookmarks`;
    let chosenAt = 0;
    const figures = await watchFrames(async () => {
      chosenAt = performance.now();
      const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
      const transfer = new DataTransfer();
      transfer.items.add(file);
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      await until(() => [...document.querySelectorAll('[data-sonner-toast]')].some((toast) => toast.textContent?.includes(done)));
    });
    return { ...figures, readMs: reader.readAt === undefined ? null : reader.readAt - chosenAt, bytes: text.length };
  },
};

Object.assign(window, { importBench: bench });
