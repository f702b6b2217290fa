// Ends the program through window_close_app, which closes its window as a close box does (or
// sends a quit signal) and reports when the window left the screen and when the program ended.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/**
 * `how` is "close" or a signal's name. Answers, in ms since the request: `unmapped` (the window
 * off the screen), `stillThere` (whether the window still existed then: the program had not yet
 * destroyed it, which it does once the page's writes are made), `destroyed` and `ended`.
 */
export async function endAndWatch(binary, pid, how) {
  const { stdout } = await run(binary, [String(pid), how], { timeout: 360_000 });
  const line = (word) => stdout.split('\n').find((l) => l.startsWith(word + ' '))?.split(' ') ?? [];
  const [, unmapped, stillThere] = line('unmapped');
  const [, destroyed] = line('destroyed');
  const [, ended] = line('ended');
  if (unmapped === undefined) throw new Error(`the window was never unmapped:\n${stdout}`);
  return { unmapped: Number(unmapped), stillThere: stillThere === '1', destroyed: Number(destroyed), ended: Number(ended) };
}
