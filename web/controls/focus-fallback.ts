// Frames to watch after an action: the controls it removes or disables may go a few frames later.
const WATCH_FRAMES = 30;

const TABBABLE = 'button:not(:disabled), a[href], input:not(:disabled):not([type="hidden"]), textarea:not(:disabled), select:not(:disabled), [tabindex]:not([tabindex="-1"])';

/** The first control of `root` the Tab key would reach. */
export function firstControlIn(root: ParentNode | null | undefined): HTMLElement | null {
  return root?.querySelector<HTMLElement>(TABBABLE) ?? null;
}

/** The first control of the page area, the one main landmark. */
export const firstControlOfPage = () => firstControlIn(document.querySelector('main'));

/**
 * After an action that removes or disables the control that had the focus, the focus would fall
 * to the page: it goes to the first of `candidates` that can take it instead.
 */
export function keepFocusOnAControl(candidates: () => (HTMLElement | null | undefined)[]): void {
  let frames = 0;
  const look = () => {
    const focused = document.activeElement;
    if (focused === null || focused === document.body) {
      const next = candidates().find((el) => el?.isConnected && !el.matches(':disabled'));
      next?.focus();
    }
    if (++frames < WATCH_FRAMES) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}
