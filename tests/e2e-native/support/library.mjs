// A library put in place through the page's own storage, for cases that need one to start from.
import { waitFor } from './webdriver.mjs';

/** Stores `count` bookmarks in the page's stored form, then reloads the page to read them. */
export async function seedLibrary(program, count) {
  const list = Array.from({ length: count }, (_, i) => ({ id: `b${i}`, url: `https://site${i}.test/`,
    title: `Site ${i}`, folder: '', tags: [], addedAt: '2024-01-01T00:00:00.000Z', favicon: '' }));
  await putLibrary(program, JSON.stringify(list));
}

/** Stores the list text `text` as the page's bookmarks, then reloads the page to read it. */
export async function putLibrary(program, text) {
  // The page that goes writes what it still has waiting on its way out, which can land over a list
  // put in place behind its back: put in place again until the page that stands holds it.
  await waitFor('the page reloaded with the seeded library', async () => {
    await program.run(
      `localStorage.setItem('quillon-bookmarks', args[0]);
       window.__quillonBeforeSeed = true;
       location.reload();
       return true;`,
      text,
    );
    // Until the new page stands, the old one's buttons can still be found, and then go stale; it
    // stands once it has read what is stored.
    await waitFor('the page reloaded', () =>
      program
        .run(
          `return window.__quillonBeforeSeed === undefined && document.readyState === 'complete' && document.querySelector('[data-sidebar=menu-button]') &&
             !document.querySelector('[data-library-loading]') ? true : undefined;`,
        )
        .catch(() => undefined),
    );
    const held = await program.run("return JSON.parse(localStorage.getItem('quillon-bookmarks') || '[]').length;").catch(() => -1);
    return held === JSON.parse(text).length ? true : undefined;
  });
}
