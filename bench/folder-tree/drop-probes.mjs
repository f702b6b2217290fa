// Installed in the page; reads only what the page already does.

/**
 * From a pointerup's own time stamp to the end of the first painted frame that shows
 * `window.dropProbeWatch` (any frame when nothing is watched), with the frames it took.
 */
export function installDropProbe() {
  const drops = [];
  window.dropProbe = drops;
  document.addEventListener(
    'pointerup',
    (event) => {
      const started = event.timeStamp;
      const watched = window.dropProbeWatch;
      let frames = 0;
      const check = () => {
        frames += 1;
        if (watched && !document.querySelector(watched)) return requestAnimationFrame(check);
        setTimeout(() => drops.push({ ms: performance.now() - started, frames }), 0);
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
