/** Work done between two chances for the page to draw. */
export const SLICE_MS = 25;

const nextTask = () => new Promise<void>((done) => setTimeout(done, 0));

/**
 * Runs `steps` to its end in slices of about `SLICE_MS`, each in a task of its own, so that the
 * page draws between them. Each step of the generator must be short.
 */
export async function inSlices(steps: Iterator<void, void, void>): Promise<void> {
  let sliceStart = performance.now();
  while (!steps.next().done) {
    if (performance.now() - sliceStart < SLICE_MS) continue;
    await nextTask();
    sliceStart = performance.now();
  }
}
