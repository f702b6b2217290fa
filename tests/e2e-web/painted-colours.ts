import type { Page } from 'playwright-core';

export type Rgb = [number, number, number];
export type Clip = { x: number; y: number; width: number; height: number };

export const luma = ([r, g, b]: Rgb) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

/** The colours a screenshot of `clip` holds, most drawn first, as they were painted. */
export async function paintedColours(page: Page, clip: Clip): Promise<Rgb[]> {
  const png = await page.screenshot({ clip, animations: 'disabled' });
  // Decoded in a page of its own: the page under test may have no script running yet.
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d')!;
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const counts = new Map<number, number>();
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
      return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([key]) => [key >> 16, (key >> 8) & 255, key & 255] as Rgb);
    }, png.toString('base64'));
  } finally {
    await decoder.close();
  }
}
