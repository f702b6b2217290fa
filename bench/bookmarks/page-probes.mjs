// Installed in the page before the application starts; reads only what the page already does.
// Each probe is handed to the page as its source text, so each must stay self-contained.
export function installProbes() {
  const marks = {};
  window.benchProbe = { marks, paints: [] };
  const afterPaint = (done) => requestAnimationFrame(() => setTimeout(done, 0));

  // The store parses the stored list once; its end is where applying the library starts.
  const parse = JSON.parse;
  JSON.parse = function (text, reviver) {
    const value = parse.call(this, text, reviver);
    if (marks.parsed === undefined && typeof text === 'string' && text.length > 100_000) marks.parsed = performance.now();
    return value;
  };
  new MutationObserver((_, observer) => {
    if (!document.querySelector('[data-bookmark-card]')) return;
    observer.disconnect();
    marks.cardsInserted = performance.now();
    afterPaint(() => (marks.painted = performance.now()));
  }).observe(document, { subtree: true, childList: true });
}

// What may also be installed once the application runs: search work, paint stamps, scrolling.
export function installPageProbes() {
  window.benchProbe ??= { marks: {}, paints: [] };
  const { paints } = window.benchProbe;
  const afterPaint = (done) => requestAnimationFrame(() => setTimeout(done, 0));

  // From the input event's own time stamp to the end of the next painted frame.
  // Script and layout of one search change, without the wait for the next frame.
  window.benchSearchWork = (texts) => {
    const field = document.querySelector('input[placeholder^="Search"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    return texts.map((text) => {
      const start = performance.now();
      setValue.call(field, text);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      void document.body.offsetHeight;
      return performance.now() - start;
    });
  };

  for (const type of ['keydown', 'click']) {
    document.addEventListener(
      type,
      (event) => {
        const started = event.timeStamp;
        afterPaint(() => paints.push({ type, ms: performance.now() - started }));
      },
      true,
    );
  }

  // While on, the field still takes each key but no handler of the page hears of it: a keystroke's
  // frame is then the engine drawing this page's field alone, with no search behind it.
  const unheard = (event) => event.stopImmediatePropagation();
  window.benchIgnoreInput = (on) => {
    for (const type of ['input', 'change']) {
      if (on) window.addEventListener(type, unheard, true);
      else window.removeEventListener(type, unheard, true);
    }
  };

  // The store the page's provider offers, as its components see it now.
  window.benchStore = () => {
    const root = document.getElementById('root');
    const key = Object.keys(root).find((k) => k.startsWith('__reactContainer$'));
    const pending = [root[key].stateNode.current];
    while (pending.length > 0) {
      const fiber = pending.pop();
      const value = fiber.memoizedProps?.value;
      if (value !== undefined && typeof value?.addBookmarks === 'function') return value;
      if (fiber.sibling) pending.push(fiber.sibling);
      if (fiber.child) pending.push(fiber.child);
    }
    throw new Error('no store in the page');
  };

  // `step` px a frame, or the whole height in `frames` frames when no step is given.
  window.benchScroll = (frames, step) =>
    new Promise((done) => {
      const el = document.querySelector('[data-bookmark-scroll]');
      const max = step ? Math.min(step * frames, el.scrollHeight - el.clientHeight) : el.scrollHeight - el.clientHeight;
      const stamps = [];
      let frame = 0;
      const tick = (time) => {
        stamps.push(time);
        if (frame === frames) {
          const drawn = [...document.querySelectorAll('[data-virtual-list] > [data-row-index]')].map((r) => Number(r.dataset.rowIndex));
          done({ stamps, max, top: el.scrollTop, lastDrawn: Math.max(...drawn) });
          return;
        }
        frame += 1;
        el.scrollTop = Math.round((max * frame) / frames);
        requestAnimationFrame(tick);
      };
      el.scrollTop = 0;
      requestAnimationFrame(() => requestAnimationFrame(tick));
    });
}

/** Stores a library the way the store keeps it: local storage, or IndexedDB behind a marker when too large. */
export async function storeLibrary({ text, overflow }) {
  localStorage.clear();
  const db = await new Promise((ok, fail) => {
    const request = indexedDB.open('quillon', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('lists');
    request.onsuccess = () => ok(request.result);
    request.onerror = () => fail(request.error);
  });
  await new Promise((ok, fail) => {
    const tx = db.transaction('lists', 'readwrite');
    if (overflow) tx.objectStore('lists').put(text, 'quillon-bookmarks');
    else tx.objectStore('lists').clear();
    tx.oncomplete = ok;
    tx.onerror = () => fail(tx.error);
  });
  db.close();
  localStorage.setItem('quillon-bookmarks', overflow ? '{"storedIn":"indexedDB"}' : text);
}

/**
 * Runs one store operation the way a page's click handler would, and answers the click's time to
 * the next painted frame and to the moment storage holds the change. `name` null clicks with no
 * store change at all: the engine's own floor for a click. Needs the page probes.
 */
export function editByClick({ name, args }) {
  const store = name === null ? null : window.benchStore();
  const button = document.createElement('button');
  button.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.01';
  document.body.append(button);
  return new Promise((done) => {
    button.addEventListener('click', (event) => {
      const started = event.timeStamp;
      if (name === null) button.textContent = String(started);
      else store[name](...args);
      requestAnimationFrame(() =>
        setTimeout(async () => {
          const painted = performance.now() - started;
          await window.__QUILLON_FLUSH__?.();
          button.remove();
          done({ painted, stored: performance.now() - started });
        }, 0),
      );
    });
    button.click();
  });
}

/**
 * Deletes the first card wholly in view through its own delete control, as a user does, and
 * answers the click's time to the next painted frame and to the moment storage holds the change.
 * The bookmark then comes back at the end of the library, so the other edits find all theirs.
 */
export function deleteShownCard() {
  const view = document.querySelector('[data-bookmark-scroll]').getBoundingClientRect();
  const button = [...document.querySelectorAll('[data-bookmark-card] :is(button[aria-label^="Delete "], button[aria-label^="Remove "])')].find((b) => {
    const r = b.closest('[data-bookmark-card]').getBoundingClientRect();
    return r.top >= view.top && r.bottom <= view.bottom;
  });
  if (button === undefined) return Promise.reject(new Error('no card in view'));
  return new Promise((done) => {
    button.addEventListener(
      'click',
      (event) => {
        const started = event.timeStamp;
        requestAnimationFrame(() =>
          setTimeout(async () => {
            const painted = performance.now() - started;
            await window.__QUILLON_FLUSH__?.();
            const stored = performance.now() - started;
            const after = window.benchStore().bookmarks;
            const gone = before.find((b, i) => after[i] !== b);
            window.benchStore().addBookmarks([gone]);
            await window.__QUILLON_FLUSH__?.();
            done({ painted, stored });
          }, 0),
        );
      },
      { once: true },
    );
    const before = window.benchStore().bookmarks;
    button.click();
  });
}

/** Shows the cards as a list or a grid, at the top of the library, once that frame is painted. */
export function showView(view) {
  const scroller = document.querySelector('[data-bookmark-scroll]');
  const layout = () => document.querySelector('[data-virtual-list]')?.dataset.virtualList;
  if (layout() !== view) document.querySelector(`button[aria-label="${view === 'list' ? 'List view' : 'Grid view'}"]`).click();
  scroller.scrollTop = 0;
  return new Promise((done) => {
    const look = () => {
      if (layout() === view && document.querySelector('[data-virtual-list] [data-bookmark-card]')) {
        requestAnimationFrame(() => setTimeout(done, 0));
      } else {
        setTimeout(look, 4);
      }
    };
    look();
  });
}
