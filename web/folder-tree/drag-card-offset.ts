import type { Modifier } from '@dnd-kit/core';

/** Where the drag card's top left corner sits from the pointer: below and right of it. */
const DRAG_CARD_OFFSET = { x: 16, y: 20 } as const;

/**
 * Moves the drag card off the row under the pointer, so the target's name and drop state stay
 * readable. Only the card moves; where the item would land is still worked out from the row
 * itself. A keyboard drag has no pointer, and its card stays where the kit puts it.
 */
export const dragCardBesidePointer: Modifier = ({ activatorEvent, activeNodeRect, transform }) => {
  if (activeNodeRect === null || !(activatorEvent instanceof MouseEvent)) return transform;
  const pointer = activatorEvent;
  return {
    ...transform,
    x: transform.x + pointer.clientX - activeNodeRect.left + DRAG_CARD_OFFSET.x,
    y: transform.y + pointer.clientY - activeNodeRect.top + DRAG_CARD_OFFSET.y,
  };
};
