import {
  KeyboardCode,
  KeyboardSensor,
  PointerSensor,
  type KeyboardCodes,
  rectIntersection,
  useSensor,
  useSensors,
  type CollisionDetection,
  type PointerActivationConstraint,
  type PointerSensorProps,
} from '@dnd-kit/core';

// A held touch starts a drag (a moving one scrolls); a mouse or pen starts one once it moves.
const TOUCH_ACTIVATION: PointerActivationConstraint = { delay: 250, tolerance: 8 };
const POINTER_ACTIVATION: PointerActivationConstraint = { distance: 6 };

/** One pointer sensor whose activation depends on the kind of pointer that went down. */
export class TreePointerSensor extends PointerSensor {
  constructor(props: PointerSensorProps) {
    const touch = (props.event as PointerEvent).pointerType === 'touch';
    super({ ...props, options: { ...props.options, activationConstraint: touch ? TOUCH_ACTIVATION : POINTER_ACTIVATION } });
  }
}

// Enter on a row opens or closes its folder, so only Space lifts; Tab away gives the move up.
const KEYBOARD_CODES: KeyboardCodes = {
  start: [KeyboardCode.Space],
  cancel: [KeyboardCode.Esc, KeyboardCode.Tab],
  end: [KeyboardCode.Space, KeyboardCode.Enter],
};

export function useTreeSensors() {
  return useSensors(useSensor(TreePointerSensor), useSensor(KeyboardSensor, { keyboardCodes: KEYBOARD_CODES }));
}

/**
 * The row under the pointer (the nearest centre when several hold it), else the row the dragged
 * item overlaps most. Each answer carries the pointer's height, or the dragged item's centre for a
 * keyboard drag, in the frame the rows' boxes were measured in, for the drop bands.
 */
export const treeCollisionDetection: CollisionDetection = (args) => {
  const { pointerCoordinates: pointer, droppableRects, droppableContainers, collisionRect } = args;
  const pointerY = pointer ? pointer.y : collisionRect.top + collisionRect.height / 2;
  if (pointer) {
    const within = [];
    for (const container of droppableContainers) {
      const rect = droppableRects.get(container.id);
      if (!rect || pointer.x < rect.left || pointer.x > rect.right || pointer.y < rect.top || pointer.y > rect.bottom) continue;
      const distance = Math.hypot(rect.left + rect.width / 2 - pointer.x, rect.top + rect.height / 2 - pointer.y);
      within.push({ id: container.id, data: { droppableContainer: container, value: distance, pointerY } });
    }
    if (within.length > 0) return within.sort((a, b) => a.data.value - b.data.value);
  }
  return rectIntersection(args).map((collision) => ({ ...collision, data: { ...collision.data, pointerY } }));
};

export function pointerYOf(collisions: readonly { data?: Record<string, unknown> }[] | null): number | null {
  const y = collisions?.[0]?.data?.pointerY;
  return typeof y === 'number' ? y : null;
}
