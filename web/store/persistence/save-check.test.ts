import { describe, expect, it, vi } from 'vitest';
import type { DataFolderProblem } from './data-folder-check';
import { createSaveCheck } from './save-check';

function setUp(written: boolean[], found: DataFolderProblem[]) {
  const tell = vi.fn();
  const problem = vi.fn(async () => found.shift() ?? '');
  const check = createSaveCheck(async () => written.shift() ?? true, problem, tell);
  return { check, tell, problem };
}

describe('the save check', () => {
  it.each([
    ['kept', true, '', true, []],
    ['refused by storage', false, '', false, ['refused']],
    ['on a full disk', true, 'full', false, ['full']],
    ['in a folder that takes no writes', true, 'unwritable', false, ['unwritable']],
  ] as const)('for an announcement: %s', async (_name, written, found, kept, told) => {
    const { check, tell } = setUp([written], [found]);
    expect(await check.whenSaved()).toBe(kept);
    expect(tell.mock.calls.map(([cause]) => cause)).toEqual(told);
  });

  it('tells a problem found after a change when it appears, not again while it lasts, and again once it returns', async () => {
    const { check, tell, problem } = setUp([], ['full', 'full', '', 'full']);
    for (let i = 0; i < 4; i++) {
      check.watch();
      await vi.waitFor(() => expect(problem).toHaveBeenCalledTimes(i + 1));
      await new Promise((done) => setTimeout(done, 0));
    }
    expect(tell.mock.calls).toEqual([['full'], ['full']]);
  });

  it('leaves a refused write to the storage that refused it when watching', async () => {
    const { check, tell } = setUp([false], []);
    check.watch();
    await new Promise((done) => setTimeout(done, 0));
    expect(tell).not.toHaveBeenCalled();
  });

  it('lets calls made during a check share one check after it, which covers their changes', async () => {
    let finish: (() => void) | undefined;
    const written = vi.fn(() => new Promise<boolean>((done) => (finish = () => done(true))));
    const check = createSaveCheck(written, async () => '', vi.fn());
    const first = check.whenSaved();
    const later = [check.whenSaved(), check.whenSaved(), check.whenSaved()];
    expect(written).toHaveBeenCalledTimes(1);
    finish?.();
    await first;
    await vi.waitFor(() => expect(written).toHaveBeenCalledTimes(2));
    finish?.();
    expect(await Promise.all(later)).toEqual([true, true, true]);
    expect(written).toHaveBeenCalledTimes(2);
  });
});
