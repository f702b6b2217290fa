import { fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { toast } from '../frame/toast';
import { OPEN_URL_COMMAND, type NativeHost } from '../store/host/native-bridge';
import { isOpenableAddress, openAddressOnClick } from './open-address';
import { pageTexts } from './page-texts';

afterEach(() => vi.restoreAllMocks());

function clickLink(url: string, host: NativeHost | undefined) {
  const { container, unmount } = render(
    <a href={url} onClick={(event) => openAddressOnClick(event, url, host)}>
      open
    </a>,
  );
  const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
  fireEvent(container.querySelector('a')!, event);
  unmount();
  return event;
}

describe('opening an address from a card', () => {
  it.each([
    ['https://example.com/', true],
    ['http://example.com/', true],
    ['mailto:a@example.com', true],
    ['tel:+123', true],
    ['file:///etc/passwd', false],
    ['smb://server/share', false],
    ['ssh://host', false],
    ['my-app://x', false],
    ['javascript:alert(1)', false],
    ['not an address', false],
    ['', false],
  ])('takes %j as openable: %s', (url, openable) => {
    expect(isOpenableAddress(url)).toBe(openable);
  });

  it('refuses an address that is not a web, mail or phone address with one notice, asking the host nothing', () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 0);
    const host = { invoke: vi.fn() };
    const event = clickLink('smb://server/share', host);
    expect(event.defaultPrevented).toBe(true);
    expect(error.mock.calls).toEqual([[pageTexts.notOpenable]]);
    expect(host.invoke).not.toHaveBeenCalled();
  });

  it('hands a web address to the host and tells when the desktop could not open it', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 0);
    const host = { invoke: vi.fn(async () => Promise.reject('Failed to launch')) };
    const event = clickLink('https://example.com/', host);
    expect(event.defaultPrevented).toBe(true);
    expect(host.invoke).toHaveBeenCalledWith(OPEN_URL_COMMAND, { url: 'https://example.com/' });
    await vi.waitFor(() => expect(error.mock.calls).toEqual([[pageTexts.openFailed]]));
  });

  it('says nothing when the host opened it, and leaves a plain browser to open it', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 0);
    const host = { invoke: vi.fn(async () => null) };
    clickLink('mailto:a@example.com', host);
    await Promise.resolve();
    expect(host.invoke).toHaveBeenCalledTimes(1);
    const plain = clickLink('https://example.com/', undefined);
    expect(plain.defaultPrevented).toBe(false);
    expect(error).not.toHaveBeenCalled();
  });
});
