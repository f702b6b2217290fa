import { describe, expect, it } from 'vitest';
import { autoSyncCheck, type AutoSyncMemory } from './auto-sync-check';

const fresh: AutoSyncMemory = { firstChecked: false, lastSnapshot: '' };
const seen = (snapshot: string): AutoSyncMemory => ({ firstChecked: true, lastSnapshot: snapshot });
const input = (snapshot: string, hasScheduled = false, active = true) => ({ active, snapshot: () => snapshot, isEmpty: snapshot === '[]', hasScheduled });

describe('autoSyncCheck', () => {
  it.each([
    ['off cancels and remembers nothing', fresh, input('[1]', true, false), 'cancel', fresh],
    ['the first active check records the list and schedules nothing', fresh, input('[1]'), 'none', seen('[1]')],
    ['a first check of an empty list records it too', fresh, input('[]'), 'none', seen('[]')],
    ['a changed list schedules', seen('[1]'), input('[1,2]'), 'schedule', seen('[1,2]')],
    ['a change to empty cancels', seen('[1]'), input('[]', true), 'cancel', seen('[]')],
    ['an unchanged list with a push waiting reschedules it', seen('[1]'), input('[1]', true), 'reschedule', seen('[1]')],
    ['an unchanged list with nothing waiting does nothing', seen('[1]'), input('[1]'), 'none', seen('[1]')],
  ])('%s', (_name, memory, given, step, after) => {
    expect(autoSyncCheck(memory, given)).toEqual({ step, memory: after });
  });

  it('takes no snapshot while off', () => {
    let taken = 0;
    autoSyncCheck(seen('[]'), { active: false, snapshot: () => String(++taken), isEmpty: false, hasScheduled: false });
    expect(taken).toBe(0);
  });
});
