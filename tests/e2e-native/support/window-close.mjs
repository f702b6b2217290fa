// Ends the program through window_close_app, which closes its window as a close box does (or
// sends a quit signal) and reports when the window left the screen and when the program ended.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

/**
 * `how` is "close" or a signal's name. `offScreen` settles once the window has left the screen;
 * `done` with the figures, in ms since the request: `unmapped`, `stillThere` (whether the window
 * still existed then: the program destroys it only once the page's writes are made),
 * `destroyed` and `ended`.
 */
export function endAndWatch(binary, pid, how) {
  const child = spawn(binary, [String(pid), how], { stdio: ['ignore', 'pipe', 'inherit'] });
  const heard = new Map();
  let seenOffScreen;
  const offScreen = new Promise((done, fail) => {
    seenOffScreen = done;
    child.once('exit', () => fail(new Error('the window was never unmapped')));
  });
  createInterface({ input: child.stdout }).on('line', (line) => {
    const [word, ...values] = line.split(' ');
    heard.set(word, values);
    if (word === 'unmapped') seenOffScreen();
  });
  const done = new Promise((finish, fail) =>
    child.once('close', (code) => {
      if (code !== 0 || !heard.has('unmapped')) return fail(new Error(`window_close_app ended with ${code}: ${[...heard.keys()]}`));
      const [unmapped, stillThere] = heard.get('unmapped');
      finish({
        unmapped: Number(unmapped),
        stillThere: stillThere === '1',
        destroyed: Number(heard.get('destroyed')[0]),
        ended: Number(heard.get('ended')[0]),
      });
    }),
  );
  offScreen.catch(() => {});
  return { offScreen, done };
}
