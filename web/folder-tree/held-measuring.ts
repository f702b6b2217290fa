import type { RefObject } from 'react';
import { getClientRect, type ClientRect, type MeasuringConfiguration } from '@dnd-kit/core';

const NO_BOX: ClientRect = { top: 0, left: 0, right: 0, bottom: 0, width: 0, height: 0 };

/**
 * The kit's own measuring of rows, except while `held` is set: each row then answers the box it
 * last had (none yet: an empty box), so the rows that mount for a drop are not laid out in the
 * middle of drawing it, and the dragged row's box stays as it was.
 */
export function heldMeasuring(held: RefObject<boolean>): MeasuringConfiguration {
  const boxes = new WeakMap<HTMLElement, ClientRect>();
  const measure = (element: HTMLElement): ClientRect => {
    if (held.current) return boxes.get(element) ?? NO_BOX;
    const box = getClientRect(element, { ignoreTransform: true });
    boxes.set(element, box);
    return box;
  };
  return { draggable: { measure }, droppable: { measure } };
}
