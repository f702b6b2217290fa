import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveExport } from './download-file';

const { toastSuccess, toastError } = vi.hoisted(() => ({ toastSuccess: vi.fn(), toastError: vi.fn() }));
vi.mock('../frame/toast', () => ({ toast: { success: toastSuccess, error: toastError } }));

let addresses: string[] = [];

beforeEach(() => {
  addresses = [];
  let next = 0;
  URL.createObjectURL = vi.fn(() => {
    const address = `blob:quillon://localhost/${++next}`;
    addresses.push(address);
    return address;
  });
  URL.revokeObjectURL = vi.fn();
  // jsdom would try to navigate to the link.
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
  window.__QUILLON__ = { invoke: vi.fn() };
});

afterEach(() => {
  delete window.__QUILLON__;
  vi.restoreAllMocks();
  toastSuccess.mockReset();
  toastError.mockReset();
});

const tell = (event: string, detail: Record<string, string>) => window.dispatchEvent(new CustomEvent(event, { detail }));
const settled = () => new Promise((done) => setTimeout(done, 0));

describe('saving an export', () => {
  it('says nothing until the program has saved the file, then names it and its folder', async () => {
    const saving = saveExport('{}', 'bookmarks.json', 'application/json', 'Bookmarks exported as JSON');
    await settled();
    expect(toastSuccess).not.toHaveBeenCalled();
    tell('quillon-download-saved', { address: addresses[0], file: 'bookmarks (2).json', folder: 'Downloads' });
    await saving;
    expect(toastSuccess).toHaveBeenCalledWith('Bookmarks exported as JSON: saved as bookmarks (2).json in Downloads');
    expect(toastError).not.toHaveBeenCalled();
  });

  it('gives a failure alone, with its reason', async () => {
    const saving = saveExport('{}', 'bookmarks.json', 'application/json', 'Bookmarks exported as JSON');
    tell('quillon-download-failed', { address: addresses[0], name: 'bookmarks.json', reason: 'the disk is full' });
    await saving;
    expect(toastError).toHaveBeenCalledWith('Could not save bookmarks.json: the disk is full');
    expect(toastSuccess).not.toHaveBeenCalled();
  });

  it('matches each outcome to its own download', async () => {
    const first = saveExport('a', 'bookmarks.csv', 'text/csv', 'CSV');
    const second = saveExport('b', 'bookmarks.html', 'text/html', 'HTML');
    tell('quillon-download-failed', { address: addresses[1], name: 'bookmarks.html', reason: 'the folder is read-only' });
    tell('quillon-download-saved', { address: addresses[0], file: 'bookmarks.csv', folder: 'Downloads' });
    await Promise.all([first, second]);
    expect(toastSuccess.mock.calls).toEqual([['CSV: saved as bookmarks.csv in Downloads']]);
    expect(toastError.mock.calls).toEqual([['Could not save bookmarks.html: the folder is read-only']]);
  });

  it('still tells a failure no export waits for', async () => {
    const saving = saveExport('{}', 'bookmarks.json', 'application/json', 'JSON');
    tell('quillon-download-failed', { address: 'blob:elsewhere', name: 'notes.txt', reason: '' });
    expect(toastError).toHaveBeenCalledWith('Could not save notes.txt');
    tell('quillon-download-saved', { address: addresses[0], file: 'bookmarks.json', folder: 'Downloads' });
    await saving;
  });

  it('notifies at once without the program, where the browser saves the file its own way', async () => {
    delete window.__QUILLON__;
    await saveExport('{}', 'bookmarks.json', 'application/json', 'Bookmarks exported as JSON');
    expect(toastSuccess).toHaveBeenCalledWith('Bookmarks exported as JSON');
  });
});
