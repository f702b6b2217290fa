import { afterEach, describe, expect, it, vi } from 'vitest';
import { SLICE_MS, inSlices, inUnsavedSlices, nextTask, whileUnsaved } from './work-slices';
import { taskCounter } from '../../tests/web-support/task-count';

describe('work in slices', () => {
  afterEach(() => vi.restoreAllMocks());

  // Steps of a tenth of a slice each on a clock of the test's own; counts the tasks they ran in.
  async function slicesTaken(steps: number, limitMs?: number): Promise<number> {
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const counter = taskCounter();
    function* work(): Generator<void, void, void> {
      for (let i = 0; i < steps; i++) {
        counter.note();
        now += SLICE_MS / 10;
        yield;
      }
    }
    expect(await inSlices(work(), undefined, limitMs)).toBe(true);
    return counter.tasks;
  }

  it.each([
    ['with no limit, a task a slice to the end', undefined, 10],
    ['past its limit, the rest at once', SLICE_MS * 3, 3],
  ])('runs %s', async (_, limitMs, tasks) => {
    expect(await slicesTaken(100, limitMs)).toBe(tasks);
  });

  // A change not yet written goes before work that only spares time later (indexes, searches).
  it('holds other slicing back while work a crash would lose runs', async () => {
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const ran: string[] = [];
    function* work(name: string, slices: number): Generator<void, void, void> {
      for (let i = 0; i < slices * 2; i++) {
        ran.push(name);
        now += SLICE_MS / 2;
        yield;
      }
    }
    const other = inSlices(work('other', 4));
    const unsaved = inUnsavedSlices(work('unsaved', 4), () => true, Infinity);
    await Promise.all([other, unsaved]);
    const first = ran.indexOf('unsaved');
    const last = ran.lastIndexOf('unsaved');
    expect(ran.slice(first, last + 1).every((name) => name === 'unsaved')).toBe(true);
    expect(ran.filter((name) => name === 'other')).toHaveLength(8);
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
