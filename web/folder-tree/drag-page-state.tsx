import { useEffect, useRef, useState } from 'react';
import { useDndMonitor } from '@dnd-kit/core';

// The root's attribute for the whole page's cursor while a drag is under way (the stylesheet's rule).
const DRAGGING_ATTRIBUTE = 'data-dragging';

/**
 * What a drag changes beyond the rows, for the board whose element `board` is: the grabbing
 * cursor over the whole page, and no panning by the browser while a touch drags. A touch may
 * still pan until its drag starts, so a moving touch scrolls as before. Drawn inside the
 * board's drag-and-drop context; it draws nothing itself.
 */
export function DragPageState({ board }: { board: HTMLElement | null }): null {
  const dragging = useRef(false);
  const [shown, setShown] = useState(false);
  useDndMonitor({
    onDragStart: () => {
      dragging.current = true;
      setShown(true);
    },
    onDragEnd: () => {
      dragging.current = false;
      setShown(false);
    },
    onDragCancel: () => {
      dragging.current = false;
      setShown(false);
    },
  });

  useEffect(() => {
    if (!shown) return;
    const root = document.documentElement;
    root.setAttribute(DRAGGING_ATTRIBUTE, '');
    return () => root.removeAttribute(DRAGGING_ATTRIBUTE);
  }, [shown]);

  // Listening before any touch begins: a listener added once the drag has started would be
  // asked too late, after the browser has taken the touch for panning.
  useEffect(() => {
    if (board === null) return;
    const holdStill = (event: TouchEvent) => {
      if (dragging.current && event.cancelable) event.preventDefault();
    };
    board.addEventListener('touchmove', holdStill, { passive: false });
    return () => board.removeEventListener('touchmove', holdStill);
  }, [board]);
  return null;
}
