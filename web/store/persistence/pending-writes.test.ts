import { describe, expect, it, vi } from 'vitest';
import { OVERFLOW_MARKER, createListStorage } from './list-storage';
import { createPendingWrites } from './pending-writes';
import type { Bookmark } from '../records/types';
import { createSaveCheck } from './save-check';
import { SLICE_MS, UNSAVED_SLICING_MS } from '../scheduling/work-slices';
import { heldOverflow, quotaStorage } from '../../../tests/web-support/storage-fixture';
import { taskCounter } from '../../../tests/web-support/task-count';

// The list whose text this is: its records stand for bookmarks, which storage only serialises.
const bookmarks = (text: string) => ({ bookmarks: JSON.parse(text) as Bookmark[] });

function setUp() {
  const local = quotaStorage(1000);
  const overflow = heldOverflow();
  const lists = createListStorage(() => local, overflow.db, vi.fn());
  let painted: (() => void) | undefined;
  const pending = createPendingWrites(lists, (task) => {
    painted = task;
    return () => (painted = undefined);
  });
  return { local, overflow, pending, paint: () => painted?.() };
}

describe('pending list writes', () => {
  it('writes nothing before the paint, then a burst of changes once, with the latest text', () => {
    const { local, pending, paint } = setUp();
    const made = vi.fn((n: number) => `[${n}]`);
    for (const n of [1, 2, 3]) pending.schedule('quillon-folders', () => ({ folders: made(n) }));
    expect(local.items.has('quillon-folders')).toBe(false);
    paint();
    expect(made.mock.calls).toEqual([[3]]);
    expect(local.items.get('quillon-folders')).toBe('[3]');
  });

  it('drops a waiting write of a list that is written at once', () => {
    const { local, pending, paint } = setUp();
    local.setItem('quillon-bookmarks', '[1]');
    pending.schedule('quillon-bookmarks', () => bookmarks('[2]'));
    pending.writeNow({ ...bookmarks('[]'), folders: '[]' });
    expect(local.items.get('quillon-bookmarks')).toBe('[]');
    paint();
    expect(local.items.get('quillon-bookmarks')).toBe('[]');
  });

  it('flushes at once and resolves only once an overflowing write and its marker are stored', async () => {
    const { local, overflow, pending } = setUp();
    pending.schedule('quillon-bookmarks', () => bookmarks(JSON.stringify(['x'.repeat(2000)])));
    let flushed = false;
    const flushing = pending.flush().then(() => (flushed = true));
    await vi.waitFor(() => expect(overflow.pending).toHaveLength(1));
    expect(flushed).toBe(false);
    await overflow.settle();
    await flushing;
    expect(local.items.get('quillon-bookmarks')).toBe(OVERFLOW_MARKER);
  });

  it('resolves a flush even when nothing takes the write', async () => {
    const local = quotaStorage(10);
    const overflow = heldOverflow(true);
    const pending = createPendingWrites(createListStorage(() => local, overflow.db, vi.fn()), () => () => {});
    pending.schedule('quillon-bookmarks', () => bookmarks('["too long for the quota"]'));
    const flushing = pending.flush();
    await vi.waitFor(() => expect(overflow.pending).toHaveLength(1));
    await overflow.settle();
    await expect(flushing).resolves.toBeUndefined();
  });

  describe('texts made in steps', () => {
    // Each step outlasts a slice, so that the page gets a task between any two.
    const slowSteps = (name: string, ran: string[]) =>
      function* () {
        for (let i = 0; i < 2; i++) {
          ran.push(`${name} ${i}`);
          const until = performance.now() + SLICE_MS + 5;
          while (performance.now() < until);
          yield;
        }
      };

    it('writes once the steps are over, with the version waiting by then, its own steps run first', async () => {
      const { local, pending, paint } = setUp();
      const ran: string[] = [];
      const first = slowSteps('first', ran);
      pending.schedule('quillon-folders', () => ({ folders: '[1]' }), function* () {
        yield* first();
        // A change while the first text is being made.
        pending.schedule('quillon-folders', () => ({ folders: '[2]' }), slowSteps('second', ran));
      });
      paint();
      expect(local.items.has('quillon-folders')).toBe(false);
      expect(await pending.settled()).toBe(true);
      expect(local.items.get('quillon-folders')).toBe('[2]');
      expect(ran).toEqual(['first 0', 'first 1', 'second 0', 'second 1']);
    });

    it('is written at once by a flush while its steps run, and once only', async () => {
      const { local, pending, paint } = setUp();
      const made = vi.fn(() => ({ folders: '[1]' }));
      const ran: string[] = [];
      pending.schedule('quillon-folders', made, slowSteps('first', ran));
      paint();
      await pending.flush();
      expect(local.items.get('quillon-folders')).toBe('[1]');
      await new Promise((done) => setTimeout(done, 3 * SLICE_MS));
      expect(made).toHaveBeenCalledTimes(1);
    });

    // Each version that takes the place of one being made must not start the time it may be
    // drawn out afresh: the first change would wait, unwritten, for as long as changes keep coming.
    it('is written within the slicing limit of the first step, however often a newer version comes meanwhile', async () => {
      // The page's clock never goes back: the slicing keeps when the page's turn began.
      let now = performance.now();
      vi.spyOn(performance, 'now').mockImplementation(() => now);
      try {
        const { local, pending, paint } = setUp();
        // Steps of a third of a slice each on the test's own clock; counts the tasks they ran in.
        const counter = taskCounter();
        const steps = (count: number, then?: () => void) =>
          function* () {
            for (let i = 0; i < count; i++) {
              counter.note();
              now += SLICE_MS / 3;
              yield;
            }
            then?.();
          };
        // Three versions, each to be made in most of the limit.
        const version = (n: number) => pending.schedule('quillon-folders', () => ({ folders: `[${n}]` }), steps((UNSAVED_SLICING_MS * 0.8) / (SLICE_MS / 3), n < 3 ? () => version(n + 1) : undefined));
        version(1);
        paint();
        expect(await pending.settled()).toBe(true);
        expect(local.items.get('quillon-folders')).toBe('[3]');
        // A slice at most each, and each newer version may begin in what is left of a slice.
        expect(counter.tasks).toBeLessThanOrEqual(UNSAVED_SLICING_MS / SLICE_MS + 2 + 2);
      } finally {
        vi.restoreAllMocks();
      }
    });

    it('writes the lists waiting in one write, both into the overflow when they are too long together', async () => {
      const { local, overflow, pending } = setUp();
      pending.schedule('quillon-folders', () => ({ folders: '["a","b"]' }));
      pending.schedule('quillon-bookmarks', () => bookmarks(JSON.stringify(['x'.repeat(600), 'y'.repeat(600)])));
      const flushing = pending.flush();
      await vi.waitFor(() => expect(overflow.pending).toHaveLength(1));
      await overflow.settle();
      await flushing;
      expect(local.items.get('quillon-folders')).toBe(OVERFLOW_MARKER);
      const list = overflow.data.get('quillon-bookmarks') as { parts: number[]; folders: number };
      expect(list.parts.map((n) => overflow.data.get(`quillon-bookmarks:${n}`)).join('')).toBe(JSON.stringify(['x'.repeat(600), 'y'.repeat(600)]));
      expect(overflow.data.get(`quillon-folders:${list.folders}`)).toBe('["a","b"]');
    });
  });

  describe('settled', () => {
    it('waits for the write made after the paint, and is true once each list is stored', async () => {
      const { local, pending, paint } = setUp();
      pending.schedule('quillon-folders', () => ({ folders: '["F"]' }));
      let answer: boolean | undefined;
      const settling = pending.settled().then((kept) => (answer = kept));
      await new Promise((done) => setTimeout(done, 20));
      expect(answer).toBeUndefined();
      paint();
      await settling;
      expect(answer).toBe(true);
      expect(local.items.get('quillon-folders')).toBe('["F"]');
    });

    it('is false while the latest write of a list was refused, true again once one is taken', async () => {
      const local = quotaStorage(30);
      const overflow = heldOverflow(true);
      const lists = createListStorage(() => local, overflow.db, vi.fn());
      const pending = createPendingWrites(lists, (task) => {
        queueMicrotask(task);
        return () => {};
      });
      pending.schedule('quillon-bookmarks', () => bookmarks('["too long for the quota"]'));
      const refused = pending.settled();
      await vi.waitFor(() => expect(overflow.pending).toHaveLength(1));
      await overflow.settle();
      expect(await refused).toBe(false);
      pending.schedule('quillon-bookmarks', () => bookmarks('[]'));
      // Local storage takes it; a copy in the overflow is left for the next start to remove.
      expect(await pending.settled()).toBe(true);
      expect(overflow.pending).toHaveLength(0);
    });
  });

  describe('whenSaved of changes counted as they are called', () => {
    const tasks = async (n: number) => {
      for (let i = 0; i < n; i++) await new Promise((next) => setTimeout(next, 0));
    };

    function counted() {
      const set = setUp();
      const check = createSaveCheck(() => set.pending.settled(), async () => '', vi.fn());
      let answer: boolean | undefined;
      const ask = () => check.whenSaved().then((kept) => (answer = kept));
      return { ...set, ask, answer: () => answer };
    }

    it('waits for a change drawn many tasks after it was called, and ends once its write is stored', async () => {
      const { local, pending, paint, ask, answer } = counted();
      const change = pending.changed();
      const asked = ask();
      for (let i = 0; i < 20; i++) {
        paint();
        await tasks(5);
      }
      expect(answer()).toBeUndefined();
      pending.schedule('quillon-folders', () => ({ folders: '["late"]' }), undefined, change);
      pending.drawn(change);
      expect(answer()).toBeUndefined();
      paint();
      await asked;
      expect(answer()).toBe(true);
      expect(local.items.get('quillon-folders')).toBe('["late"]');
    });

    it('does not end on the write of an older version made after the change was called', async () => {
      const { local, pending, paint, ask, answer } = counted();
      const older = pending.changed();
      const change = pending.changed();
      const asked = ask();
      // The older change is drawn and written; the one asked about is still to be drawn.
      pending.schedule('quillon-folders', () => ({ folders: '["older"]' }), undefined, older);
      pending.drawn(older);
      paint();
      await tasks(20);
      expect(local.items.get('quillon-folders')).toBe('["older"]');
      expect(answer()).toBeUndefined();
      pending.schedule('quillon-folders', () => ({ folders: '["newer"]' }), undefined, change);
      pending.drawn(change);
      paint();
      await asked;
      expect(answer()).toBe(true);
      expect(local.items.get('quillon-folders')).toBe('["newer"]');
    });

    it('ends once drawn when the change left every list alone, on the writes made before', async () => {
      const { local, pending, paint, ask } = counted();
      pending.schedule('quillon-folders', () => ({ folders: '["F"]' }), undefined, pending.changed());
      pending.drawn(1);
      paint();
      const unchanged = pending.changed();
      const asked = ask();
      pending.drawn(unchanged);
      expect(await asked).toBe(true);
      expect(local.items.get('quillon-folders')).toBe('["F"]');
    });

    it('never writes a late draw of an older change over a newer one', async () => {
      const { local, pending } = setUp();
      const older = pending.changed();
      const newer = pending.changed();
      pending.schedule('quillon-folders', () => ({ folders: '["newer"]' }), undefined, newer);
      await pending.flush();
      pending.schedule('quillon-folders', () => ({ folders: '["older"]' }), undefined, older);
      pending.writeNow({ ...bookmarks('["old"]'), folders: '["old"]' }, older);
      pending.writeNow({ ...bookmarks('["new"]'), folders: '["new"]' }, newer);
      pending.writeNow({ ...bookmarks('["old"]'), folders: '["old"]' }, older);
      await pending.flush();
      expect(local.items.get('quillon-folders')).toBe('["new"]');
      expect(local.items.get('quillon-bookmarks')).toBe('["new"]');
    });
  });
});
