import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { chooseFile, browserFile, fileChooser, notified, openImportPage } from './import-page-helpers';

describe('Import page, the drop zone', () => {
  let session: Session;
  beforeEach(async () => {
    session = await openSession();
  });
  afterEach(() => session.close());

  it('keeps its dragging look while the pointer crosses its own icon and texts', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const zone = page.getByTestId('drop-zone');
    const text = zone.locator('p').first();
    const transfer = await page.evaluateHandle(() => new DataTransfer());
    const dragging = () => zone.getAttribute('data-dragging');
    // The order a browser fires them in: the new element is entered before the old one is left.
    await zone.dispatchEvent('dragenter', { dataTransfer: transfer });
    await zone.dispatchEvent('dragover', { dataTransfer: transfer });
    expect(await dragging()).toBe('true');
    for (const step of [
      () => text.dispatchEvent('dragenter', { dataTransfer: transfer }),
      () => zone.dispatchEvent('dragleave', { dataTransfer: transfer }),
      () => text.dispatchEvent('dragover', { dataTransfer: transfer }),
      () => zone.dispatchEvent('dragenter', { dataTransfer: transfer }),
      () => text.dispatchEvent('dragleave', { dataTransfer: transfer }),
    ]) {
      await step();
      expect(await dragging()).toBe('true');
    }
    await zone.dispatchEvent('dragleave', { dataTransfer: transfer });
    await expect.poll(dragging).toBeNull();
  });

  it('keeps the file chooser in the accessibility tree, visually hidden', async () => {
    const { page, baseUrl } = session;
    await openImportPage(page, baseUrl);
    const chooser = fileChooser(page);
    expect(await page.getByTestId('drop-zone').ariaSnapshot()).toContain('Upload bookmark file');
    const box = await chooser.boundingBox();
    expect(box).not.toBeNull();
    expect(box!.width * box!.height).toBeLessThanOrEqual(1);
    // Reached from the keyboard, and still imports.
    await chooser.focus();
    expect(await chooser.evaluate((input) => input === document.activeElement)).toBe(true);
    await chooseFile(page, 'keys.html', browserFile([{ url: 'https://keys.test/', title: 'Keys' }]));
    await notified(page, 'Successfully imported 1 bookmarks');
  });
});
