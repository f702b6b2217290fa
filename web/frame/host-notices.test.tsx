import { act, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { hostNotices } from './host-notices';
import { ToastRegion } from './toast-region';

const shown = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);

afterEach(() => {
  delete window.__QUILLON_NOTICES__;
});

describe('notices from the program', () => {
  it('shows those left before the frame came up and those sent later, each once', async () => {
    window.__QUILLON_NOTICES__ = ['Left before boot', 42, ''];
    const { unmount } = render(<ToastRegion />);
    await waitFor(() => expect(shown()).toEqual(['Left before boot']));
    // Taken as shown: the program learns from the empty list that the page has them.
    expect(window.__QUILLON_NOTICES__).toEqual([]);

    act(() => {
      window.__QUILLON_NOTICES__!.push('Sent later');
      window.dispatchEvent(new CustomEvent(hostNotices.event));
      window.dispatchEvent(new CustomEvent(hostNotices.event));
    });
    await waitFor(() => expect(shown()).toHaveLength(2));
    expect(shown()).toContain('Sent later');
    unmount();

    // A page that no longer listens leaves them for the next one.
    window.__QUILLON_NOTICES__!.push('Not yet');
    window.dispatchEvent(new CustomEvent(hostNotices.event));
    expect(window.__QUILLON_NOTICES__).toEqual(['Not yet']);
  });
});
