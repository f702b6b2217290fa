/** Work done between two chances for the page to draw. */
export const SLICE_MS = 30;

/**
 * How long work whose loss a crash would cost (a change not yet written) may be drawn out in
 * slices: on a busy machine every slice waits its turn, and the window in which a crash loses
 * the change would grow with them.
 */
export const UNSAVED_SLICING_MS = 1000;

// A message to itself, not a timer: timers that follow one another are held back by several
// milliseconds each, which a long run of slices would pay on every one.
export function nextTask(): Promise<void> {
  const channel = new MessageChannel();
  return new Promise<void>((done) => {
    channel.port1.onmessage = () => {
      channel.port1.close();
      done();
    };
    channel.port2.postMessage(null);
  });
}

// Slicing of work a crash would lose goes first: other slicing waits, before its next slice,
// until none is under way, so that a change's write is not drawn out by work that can wait.
let unsavedUnderway = 0;
const whenNoneUnsaved: (() => void)[] = [];
const noneUnsaved = () => new Promise<void>((done) => whenNoneUnsaved.push(done));
const wakeIfNoneUnsaved = () => {
  if (unsavedUnderway === 0) for (const done of whenNoneUnsaved.splice(0)) done();
};

async function slices(steps: Iterator<void, void, void>, wanted: () => boolean, limitMs: number, unsaved: boolean): Promise<boolean> {
  // Looked at again right before each slice: unsaved slicing may begin in any wait.
  while (!unsaved && unsavedUnderway > 0) await noneUnsaved();
  const began = performance.now();
  let sliceStart = began;
  while (!steps.next().done) {
    const now = performance.now();
    if (now - sliceStart < SLICE_MS || now - began >= limitMs) continue;
    await nextTask();
    while (!unsaved && unsavedUnderway > 0) await noneUnsaved();
    if (!wanted()) return false;
    sliceStart = performance.now();
  }
  return true;
}

/**
 * Runs `steps` to its end in slices of about `SLICE_MS`, each in a task of its own, so that the
 * page draws between them. Each step of the generator must be short. Stops before the next
 * slice once `wanted` says no; answers whether the steps ran to their end. Past `limitMs` from
 * the first step, what is left runs at once.
 */
export function inSlices(steps: Iterator<void, void, void>, wanted: () => boolean = () => true, limitMs = Infinity): Promise<boolean> {
  return slices(steps, wanted, limitMs, false);
}

/**
 * Other slicing waits until `work`, a change on its way to storage, is over. An engine that
 * serves a worker's IndexedDB calls through the page's thread (WebKit) draws the write out by
 * every slice the page runs meanwhile.
 */
export async function whileUnsaved<T>(work: () => Promise<T>): Promise<T> {
  unsavedUnderway++;
  try {
    return await work();
  } finally {
    unsavedUnderway--;
    // From a task of its own: what the caller does once the work is over (posting the write,
    // placing its marker) runs first, not behind a slice of each waiting job.
    if (unsavedUnderway === 0) void nextTask().then(wakeIfNoneUnsaved);
  }
}

/** As `inSlices`, for work a crash would lose: other slicing waits while it runs. */
export function inUnsavedSlices(steps: Iterator<void, void, void>, wanted: () => boolean, limitMs: number): Promise<boolean> {
  return whileUnsaved(() => slices(steps, wanted, limitMs, true));
}
