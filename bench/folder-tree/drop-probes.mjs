// Installed in the page; reads only what the page already does.

/**
 * From the page's first sight of a pointerup (a capturing listener, before any other handler) to
 * the end of the first painted frame in which
 * `window.dropProbeGone` no longer matches (any frame when it is unset), with the frames it took.
 * When `window.dropProbeMark` names a performance mark, also to that mark after the release
 * (`stored`) and to the start of the first frame after it (`settled`): the store's render is done by
 * then, and the tasks waiting for that frame's paint (the store's writes) are not counted.
 */
export function installDropProbe() {
  const drops = [];
  window.dropProbe = drops;
  document.addEventListener(
    'pointerup',
    () => {
      // Not the event's time stamp: the time input spends before it reaches the page is the
      // driver's, not the page's, and it differs between the engines' drivers.
      const started = performance.now();
      const gone = window.dropProbeGone;
      const mark = window.dropProbeMark;
      let frames = 0;
      // A message arrives after the release's own task: its handlers and the render they started.
      let script;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (script = performance.now() - started);
      channel.port2.postMessage(0);
      const markAfterRelease = () => performance.getEntriesByName(mark, 'mark').find((entry) => entry.startTime > started);
      const check = () => {
        frames += 1;
        if (gone && document.querySelector(gone)) return requestAnimationFrame(check);
        setTimeout(() => {
          const shown = performance.now() - started;
          if (!mark) return drops.push({ ms: shown, frames, script });
          const waitForMark = () => {
            const entry = markAfterRelease();
            if (entry === undefined) return requestAnimationFrame(waitForMark);
            requestAnimationFrame(() => drops.push({ ms: shown, frames, script, stored: entry.startTime - started, settled: performance.now() - started }));
          };
          waitForMark();
        }, 0);
      };
      requestAnimationFrame(check);
    },
    true,
  );
}

/** The floor: one element whose text changes on a pointerup, nothing else on the page. */
export function installFloorTarget() {
  const target = document.createElement('div');
  target.id = 'floor-target';
  target.textContent = 'floor 0';
  target.style.cssText = 'position:fixed;top:0;left:0;z-index:2147483647;width:240px;height:60px;background:#fff;color:#000;font:16px sans-serif';
  let n = 0;
  target.addEventListener('pointerup', () => {
    n += 1;
    target.textContent = `floor ${n}`;
  });
  document.body.appendChild(target);
}
