// Every notification a page shows, gone ones included, in the order they appear.
import { waitFor } from './webdriver.mjs';

/** Notes the text of every notification the page shows from now on. */
export function recordToasts(program) {
  return program.run(`window.__told = [];
    const seen = new WeakSet();
    new MutationObserver(() => {
      for (const toast of document.querySelectorAll('[data-sonner-toast]')) {
        if (seen.has(toast) || toast.textContent === '') continue;
        seen.add(toast);
        window.__told.push(toast.textContent);
      }
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
    return true;`);
}

/** The notifications noted so far, once there are more than `count`. */
export function moreToasts(program, count) {
  return waitFor(`notification ${count + 1}`, async () => {
    const shown = await program.run('return window.__told;');
    return shown.length > count ? shown : undefined;
  });
}
