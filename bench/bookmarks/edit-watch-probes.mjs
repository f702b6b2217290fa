// Probes for one edit at a time: the longest gap between painted frames after it and the moment
// storage took the changed list, each beside its floor from the same page. Each probe is handed
// to the page as its source text, so each must stay self-contained. Needs the page probes.

/** Notes when the library's key is written: the list itself, or its marker once IndexedDB holds the list. */
export function installWriteProbe() {
  const written = [];
  window.benchWrites = written;
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    setItem.call(this, key, value);
    if (key === 'quillon-bookmarks') written.push(performance.now());
  };
  // A library kept in IndexedDB is stored once the transaction that puts its list completes.
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    const request = put.call(this, value, key);
    if (key === 'quillon-bookmarks') this.transaction.addEventListener('complete', () => written.push(performance.now()));
    return request;
  };
}

/**
 * Makes one edit from a click (`edit`: 'floor' changes nothing but a hidden button's text,
 * 'delete' presses the first card in view's own Delete control, any other name is a store
 * operation called with `args`), then watches the frames for `watchMs` and waits for storage to
 * take the list. Answers the longest gap between two frames in that time and the time from the
 * click to the write.
 */
export function watchEdit({ edit, args, watchMs, storeLimitMs }) {
  const frame = () => new Promise((done) => requestAnimationFrame(() => done(performance.now())));
  const written = window.benchWrites;
  return (async () => {
    // Frames are stamped from before the click on, so the first gap after it is counted whole.
    const stamps = [];
    let watching = true;
    const tick = () => {
      stamps.push(performance.now());
      if (watching) requestAnimationFrame(tick);
    };
    await frame();
    requestAnimationFrame(tick);
    await frame();
    await frame();
    const writesBefore = written.length;
    let target;
    if (edit === 'delete') {
      const view = document.querySelector('[data-bookmark-scroll]').getBoundingClientRect();
      target = [...document.querySelectorAll('[data-bookmark-card] :is(button[aria-label^="Delete "], button[aria-label^="Remove "])')].find((b) => {
        const r = b.closest('[data-bookmark-card]').getBoundingClientRect();
        return r.top >= view.top && r.bottom <= view.bottom;
      });
      if (target === undefined) throw new Error('no card in view');
    } else {
      target = document.createElement('button');
      target.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.01';
      document.body.append(target);
    }
    let started = 0;
    target.addEventListener(
      'click',
      (event) => {
        started = event.timeStamp;
        if (edit === 'floor') target.textContent = String(started);
        else if (edit !== 'delete') window.benchStore()[edit](...args);
      },
      { capture: true, once: true },
    );
    target.click();
    const watchEnd = started + watchMs;
    while (performance.now() < watchEnd) await frame();
    watching = false;
    if (edit !== 'delete') target.remove();
    let longest = 0;
    for (let i = 1; i < stamps.length; i++) {
      if (stamps[i] > started && stamps[i - 1] < watchEnd) longest = Math.max(longest, stamps[i] - stamps[i - 1]);
    }
    let stored = null;
    if (edit !== 'floor') {
      const limit = performance.now() + storeLimitMs;
      while (written.length === writesBefore && performance.now() < limit) await new Promise((next) => setTimeout(next, 5));
      stored = written.length > writesBefore ? written[writesBefore] - started : null;
    }
    return { longest, stored };
  })();
}

/**
 * The floor of a write: the library's text as it stands, made beforehand, written the plain way
 * under a key of its own (one `setItem`, or one IndexedDB put from the page, as the store's own
 * durability asks), timed to the moment storage has it; then removed. Written twice: `empty`
 * into a key that holds nothing, `over` in place of a text as long already there, as every save
 * of the library is (IndexedDB takes a put over a large value up to a third longer than one into
 * an empty key). The first is another text of the same length: an engine may skip a write of
 * the value it holds.
 */
export function plainWrite({ overflow }) {
  const text = JSON.stringify(window.benchStore().bookmarks);
  const other = `${text.slice(0, -1)} `;
  const key = 'quillon-bench-floor';
  if (!overflow) {
    const timed = (value) => {
      const started = performance.now();
      localStorage.setItem(key, value);
      return performance.now() - started;
    };
    const empty = timed(other);
    const over = timed(text);
    localStorage.removeItem(key);
    return Promise.resolve({ empty, over });
  }
  const database = localStorage.getItem('quillon-overflow-database') ?? 'quillon';
  return new Promise((ok, fail) => {
    const request = indexedDB.open(database);
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const change = (apply) =>
        new Promise((done, failed) => {
          const tx = db.transaction('lists', 'readwrite', { durability: 'strict' });
          apply(tx.objectStore('lists'));
          tx.oncomplete = () => done();
          tx.onerror = () => failed(tx.error);
        });
      const timedPut = (value) => {
        const started = performance.now();
        return change((lists) => lists.put(value, key)).then(() => performance.now() - started);
      };
      timedPut(other)
        .then((empty) => timedPut(text).then((over) => ({ empty, over })))
        .then((floors) => change((lists) => lists.delete(key)).then(() => floors))
        .then(
          (floors) => {
            db.close();
            ok(floors);
          },
          (error) => {
            db.close();
            fail(error);
          },
        );
    };
  });
}

/** Goes to a page by its sidebar entry and waits until that page has painted. */
export function showPage(entry) {
  const button = [...document.querySelectorAll('[data-sidebar="menu-button"]')].find((b) => b.textContent.includes(entry));
  button.click();
  const ready = entry === 'Folders' ? () => document.querySelector('[data-tree-total]') : () => document.querySelector('[data-bookmark-card]');
  return new Promise((done) => {
    const look = () => (ready() ? requestAnimationFrame(() => setTimeout(done, 0)) : setTimeout(look, 4));
    look();
  });
}
