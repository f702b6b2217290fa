import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FRAME_WAIT_MS, SLICE_MS, afterUnsavedSlicing, inSlices, inUnsavedSlices, nextTask, whileUnsaved } from './work-slices';
import { taskCounter } from '../../../tests/web-support/task-count';

describe('work in slices', () => {
  // The test's own clock, never going back: the slicing keeps when the page's turn began.
  let now = 0;
  // Frames come when the test draws one, or at once in a task of their own when `prompt`.
  let prompt = true;
  let frameCallbacks: FrameRequestCallback[] = [];
  const drawFrame = () => {
    for (const callback of frameCallbacks.splice(0)) callback(now);
  };
  beforeEach(() => {
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frameCallbacks.push(callback);
      if (prompt) setTimeout(() => prompt && drawFrame(), 0);
      return frameCallbacks.length;
    });
  });
  afterEach(() => {
    // The slicing looks for one more frame once it is over.
    while (frameCallbacks.length > 0) drawFrame();
    prompt = true;
    frameCallbacks = [];
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  // Turns of the page's task queue, in which slicing that did not wait for its frame would go on.
  const tasksPass = async () => {
    for (let i = 0; i < 10; i++) await nextTask();
  };

  // Steps of `ms` each; notes the tasks they ran in.
  function* work(counter: ReturnType<typeof taskCounter>, steps: number, ms = SLICE_MS / 10, ran?: string[], name = ''): Generator<void, void, void> {
    for (let i = 0; i < steps; i++) {
      counter.note();
      ran?.push(name);
      now += ms;
      yield;
    }
  }

  async function slicesTaken(steps: number, limitMs?: number): Promise<number> {
    const counter = taskCounter();
    // A frame since the last slicing: each run starts a turn of its own.
    now += SLICE_MS;
    expect(await inSlices(work(counter, steps), undefined, limitMs)).toBe(true);
    return counter.tasks;
  }

  it.each([
    ['with no limit, a task a slice to the end', undefined, 10],
    ['past its limit, the rest at once', SLICE_MS * 3, 3],
  ])('runs %s', async (_, limitMs, tasks) => {
    expect(await slicesTaken(100, limitMs)).toBe(tasks);
  });

  it('goes on only in a task after the next frame', async () => {
    prompt = false;
    const counter = taskCounter();
    const ran: string[] = [];
    const done = inSlices(work(counter, 20, SLICE_MS / 10, ran));
    await vi.waitFor(() => expect(frameCallbacks.length).toBeGreaterThan(0));
    await tasksPass();
    expect(ran).toHaveLength(10);
    drawFrame();
    // The frame's own callback runs no step: the paint comes first.
    expect(ran).toHaveLength(10);
    await vi.waitFor(() => expect(ran).toHaveLength(20));
    await done;
  });

  // The engine may run tasks back to back with no paint between them, and one piece of sliced
  // work may go straight on into another in the same task.
  it('shares one budget between two frames, whatever else the page did since the frame', async () => {
    prompt = false;
    const counter = taskCounter();
    const ran: string[] = [];
    const first = inSlices(work(counter, 5, SLICE_MS / 10, ran, 'first')).then(() => {
      // Other work of the page after the slice, then more slicing in the same task.
      now += SLICE_MS / 2;
      return inSlices(work(counter, 15, SLICE_MS / 10, ran, 'second'));
    });
    await vi.waitFor(() => expect(frameCallbacks.length).toBeGreaterThan(0));
    await tasksPass();
    // 5 steps and half a slice of other work leave no room: the second waits for the frame.
    expect(ran.filter((name) => name === 'second')).toHaveLength(0);
    drawFrame();
    // Half a slice of the page's work between the frame and the next slice.
    now += SLICE_MS / 2;
    await vi.waitFor(() => expect(ran.filter((name) => name === 'second')).toHaveLength(5));
    await tasksPass();
    expect(ran.filter((name) => name === 'second')).toHaveLength(5);
    prompt = true;
    drawFrame();
    await first;
    expect(counter.tasks).toBe(3);
  });

  // However long the page's work between frames, each slice takes a step.
  it('moves on one step a frame when the page leaves no room', async () => {
    const counter = taskCounter();
    expect(await inSlices(work(counter, 5, SLICE_MS * 2))).toBe(true);
    expect(counter.tasks).toBe(5);
  });

  it.each([
    ['a hidden document', true],
    ['a document whose frames do not come', false],
  ])('goes on in tasks of its own in %s', async (_, hidden) => {
    prompt = false;
    if (hidden) vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const counter = taskCounter();
    const started = Date.now();
    expect(await inSlices(work(counter, 30))).toBe(true);
    expect(counter.tasks).toBe(3);
    if (!hidden) expect(Date.now() - started).toBeGreaterThanOrEqual(FRAME_WAIT_MS * 2 - 5);
  });

  // A change not yet written may be drawn out no longer than its limit, frame or no frame.
  it('waits for a frame no longer than its limit leaves', async () => {
    prompt = false;
    const waits = vi.spyOn(globalThis, 'setTimeout');
    const counter = taskCounter();
    now += SLICE_MS;
    expect(await inUnsavedSlices(work(counter, 30), () => true, SLICE_MS * 1.5)).toBe(true);
    expect(counter.tasks).toBe(2);
    expect(waits.mock.calls.map(([, ms]) => ms)).toEqual([SLICE_MS / 2]);
  });

  // A change not yet written goes before work that only spares time later (indexes, searches).
  it('holds other slicing back while work a crash would lose runs', async () => {
    const ran: string[] = [];
    const counter = taskCounter();
    now += SLICE_MS;
    const other = inSlices(work(counter, 8, SLICE_MS / 2, ran, 'other'));
    const unsaved = inUnsavedSlices(work(counter, 8, SLICE_MS / 2, ran, 'unsaved'), () => true, Infinity);
    await Promise.all([other, unsaved]);
    const first = ran.indexOf('unsaved');
    const last = ran.lastIndexOf('unsaved');
    expect(ran.slice(first, last + 1).every((name) => name === 'unsaved')).toBe(true);
    expect(ran.filter((name) => name === 'other')).toHaveLength(8);
  });

  // A render that cannot be sliced (the folder tree's) waits for a change's text to be made and
  // sent, begun in a task already queued when it asked, but not for storage to take it.
  it('runs a task once the slicing of a change is over, the text sent, not once it is stored', async () => {
    prompt = false;
    const ran: string[] = [];
    const counter = taskCounter();
    now += SLICE_MS;
    let release = () => {};
    let stored: Promise<void> | undefined;
    // Made in one slicing and sent in another that begins in a microtask after it, as a write is.
    const written = new Promise<void>((begun) =>
      setTimeout(() => {
        void inUnsavedSlices(work(counter, 15, SLICE_MS / 10, ran, 'made'), () => true, Infinity)
          .then(() => Promise.resolve())
          .then(() => inUnsavedSlices(work(counter, 15, SLICE_MS / 10, ran, 'sent'), () => true, Infinity))
          .then(() => {
            stored = whileUnsaved(() => new Promise<void>((done) => (release = done)));
            begun();
          });
      }, 0),
    );
    afterUnsavedSlicing(() => ran.push('render'));
    const cancelled = afterUnsavedSlicing(() => ran.push('cancelled'));
    cancelled();
    try {
      while (!ran.includes('render') && ran.filter((name) => name === 'sent').length < 15) {
        await vi.waitFor(() => expect(frameCallbacks.length).toBeGreaterThan(0));
        await tasksPass();
        drawFrame();
      }
      await written;
      await vi.waitFor(() => expect(ran).toContain('render'));
      expect(ran.indexOf('render')).toBe(30);
      expect(ran).not.toContain('cancelled');
    } finally {
      release();
      await stored;
    }
  });

  it('lets what follows work a crash would lose run before the slicing it held back', async () => {
    let release = () => {};
    const ran: string[] = [];
    const stored = whileUnsaved(() => new Promise<void>((done) => (release = done)));
    function* other(): Generator<void, void, void> {
      ran.push('other');
    }
    const slicing = inSlices(other());
    await nextTask();
    expect(ran).toEqual([]);
    release();
    await stored;
    ran.push('after the write');
    await slicing;
    expect(ran).toEqual(['after the write', 'other']);
  });
});
