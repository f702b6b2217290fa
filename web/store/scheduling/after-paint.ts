// A document that is not shown draws no frames, so its tasks must not wait for one.
const UNPAINTED_LIMIT_MS = 1000;

/**
 * Runs `task` once the next frame has been painted (or after a second when no frame comes, as
 * in a hidden window). Answers a function that cancels it.
 */
export function afterNextPaint(task: () => void): () => void {
  let done = false;
  let frame = 0;
  let handoff: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    if (done) return;
    done = true;
    cancel();
    task();
  };
  const fallback = setTimeout(run, UNPAINTED_LIMIT_MS);
  function cancel() {
    done = true;
    clearTimeout(fallback);
    if (handoff !== undefined) clearTimeout(handoff);
    if (frame !== 0) cancelAnimationFrame(frame);
  }
  if (typeof requestAnimationFrame === 'function') {
    // Frame callbacks run just before the paint; a task queued from one runs after it.
    frame = requestAnimationFrame(() => {
      frame = 0;
      handoff = setTimeout(run, 0);
    });
  } else {
    handoff = setTimeout(run, 0);
  }
  return cancel;
}
