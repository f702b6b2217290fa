import { describe, expect, it, vi } from 'vitest';
import { heldMeasuring } from './held-measuring';

function rowAt(top: number) {
  const element = document.createElement('div');
  const box = vi.fn(() => ({ x: 0, y: top, top, left: 0, right: 100, bottom: top + 36, width: 100, height: 36, toJSON: () => ({}) }));
  element.getBoundingClientRect = box;
  return { element, box };
}

describe('heldMeasuring', () => {
  it('measures rows as the kit does until held, then answers their last boxes without laying out', () => {
    const held = { current: false };
    const { droppable, draggable } = heldMeasuring(held);
    const measured = rowAt(72);
    const unseen = rowAt(108);
    expect(droppable!.measure!(measured.element)).toMatchObject({ top: 72, height: 36 });

    held.current = true;
    measured.box.mockClear();
    expect(droppable!.measure!(measured.element)).toMatchObject({ top: 72, height: 36 });
    expect(draggable!.measure!(measured.element)).toMatchObject({ top: 72, height: 36 });
    expect(droppable!.measure!(unseen.element)).toMatchObject({ top: 0, height: 0 });
    expect(measured.box).not.toHaveBeenCalled();
    expect(unseen.box).not.toHaveBeenCalled();

    held.current = false;
    expect(droppable!.measure!(unseen.element)).toMatchObject({ top: 108 });
  });
});
