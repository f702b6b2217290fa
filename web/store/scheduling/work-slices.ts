/** Work done between two chances for the page to draw. */
export const SLICE_MS = 30;

/**
 * How long work whose loss a crash would cost (a change not yet written) may be drawn out in
 * slices: on a busy machine every slice waits its turn, and the window in which a crash loses
 * the change would grow with them.
 */
export const UNSAVED_SLICING_MS = 1000;

/** How long a slice waits for a frame before it goes on without one (a window that draws none). */
export const FRAME_WAIT_MS = 100;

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

// All slicing shares one budget between two frames: the engine may run tasks back to back with
// no paint between them, and one sliced piece of work may go straight on into another in the
// same task. `turnBegan` is when the page's work since the last frame began; it is known while a
// frame callback has been waiting ever since, and unknown (undefined) once none has.
let turnBegan: number | undefined;
let slicing = 0;
let watching = false;
const waitingForFrame: (() => void)[] = [];

const drawsFrames = () => typeof requestAnimationFrame === 'function' && (typeof document === 'undefined' || document.visibilityState !== 'hidden');

function watchFrames(): void {
  if (watching || !drawsFrames()) return;
  watching = true;
  requestAnimationFrame(() => {
    watching = false;
    if (slicing === 0 && waitingForFrame.length === 0) {
      turnBegan = undefined;
      return;
    }
    turnBegan = performance.now();
    watchFrames();
    // Frame callbacks run just before the paint; a task queued from one runs after it.
    for (const go of waitingForFrame.splice(0)) void nextTask().then(go);
  });
}

// Resolves in a task after the next frame has been painted, or, where no frame comes, in a task
// of its own at the latest after `waitMs`, which then begins a turn.
function nextTurn(waitMs: number): Promise<void> {
  if (!drawsFrames()) {
    return nextTask().then(() => {
      turnBegan = performance.now();
    });
  }
  return new Promise<void>((done) => {
    let gone = false;
    const go = () => {
      if (gone) return;
      gone = true;
      clearTimeout(timer);
      done();
    };
    const timer = setTimeout(() => {
      // A frame may have taken it already, its task not yet run: then no other waiter is dropped.
      const at = waitingForFrame.indexOf(go);
      if (at >= 0) waitingForFrame.splice(at, 1);
      turnBegan = performance.now();
      go();
    }, waitMs);
    waitingForFrame.push(go);
    watchFrames();
  });
}

// Work counted while under way. Those who wait for none are woken in a task of their own, and
// only if none is under way by then: what follows the work in its own task and microtasks (posting
// the write, placing its marker, beginning the slicing that sends a text) runs first.
function countedWork() {
  let underway = 0;
  const waiting: (() => void)[] = [];
  const wake = () => {
    if (underway === 0) for (const done of waiting.splice(0)) done();
  };
  return {
    busy: () => underway > 0,
    idle: () => new Promise<void>((done) => waiting.push(done)),
    async during<T>(work: () => Promise<T>): Promise<T> {
      underway++;
      try {
        return await work();
      } finally {
        underway--;
        if (underway === 0) void nextTask().then(wake);
      }
    },
  };
}

// Slicing of work a crash would lose goes first: other slicing waits, before its next slice,
// until none is under way, so that a change's write is not drawn out by work that can wait.
const unsavedWork = countedWork();
// Of that work, the slicing alone: a change made into text and sent, not the wait for storage.
const unsavedSlicing = countedWork();

async function slices(steps: Iterator<void, void, void>, wanted: () => boolean, limitMs: number, unsaved: boolean): Promise<boolean> {
  slicing++;
  try {
    // Looked at again right before each slice: unsaved slicing may begin in any wait.
    while (!unsaved && unsavedWork.busy()) await unsavedWork.idle();
    const began = performance.now();
    turnBegan ??= began;
    watchFrames();
    // A slice after a wait takes at least one step, so that slicing moves on however long the
    // page's other work between two frames.
    let mayWait = true;
    for (;;) {
      const now = performance.now();
      if (mayWait && now - turnBegan! >= SLICE_MS && now - began < limitMs) {
        // Waiting for a frame never takes a slicing past its limit.
        await nextTurn(Math.min(FRAME_WAIT_MS, began + limitMs - now));
        while (!unsaved && unsavedWork.busy()) await unsavedWork.idle();
        if (!wanted()) return false;
        turnBegan ??= performance.now();
        mayWait = false;
      }
      if (steps.next().done) return true;
      mayWait = true;
    }
  } finally {
    slicing--;
  }
}

/**
 * Runs `steps` to its end in slices, so that the page draws between them: each slice ends once
 * the page has worked `SLICE_MS` since the last frame, whatever else it did meanwhile, and the
 * next waits for the next frame. Each step of the generator must be short. Stops before the next
 * slice once `wanted` says no; answers whether the steps ran to their end. Past `limitMs` from
 * the first step, what is left runs at once.
 */
export function inSlices(steps: Iterator<void, void, void>, wanted: () => boolean = () => true, limitMs = Infinity): Promise<boolean> {
  return slices(steps, wanted, limitMs, false);
}

/**
 * Other slicing waits until `work`, a change on its way to storage, is over: every slice the page
 * runs meanwhile would draw the write out.
 */
export function whileUnsaved<T>(work: () => Promise<T>): Promise<T> {
  return unsavedWork.during(work);
}

/** As `inSlices`, for work a crash would lose: other slicing waits while it runs. */
export function inUnsavedSlices(steps: Iterator<void, void, void>, wanted: () => boolean, limitMs: number): Promise<boolean> {
  return whileUnsaved(() => unsavedSlicing.during(() => slices(steps, wanted, limitMs, true)));
}

/**
 * Runs `task` in a task of its own once no change is being made into text or sent on its way to
 * storage (the wait for storage itself is not waited out): for long work that cannot be sliced,
 * a render, which would otherwise come between a change and its write. It looks once the tasks
 * already queued have run, so a write due after the same paint begins first. Answers a function
 * that cancels it.
 */
export function afterUnsavedSlicing(task: () => void): () => void {
  let wanted = true;
  const run = () => {
    if (!wanted) return;
    if (unsavedSlicing.busy()) void unsavedSlicing.idle().then(run);
    else task();
  };
  const look = setTimeout(run, 0);
  return () => {
    wanted = false;
    clearTimeout(look);
  };
}
