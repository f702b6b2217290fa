import { useRef } from 'react';
import { useDndMonitor, type Active } from '@dnd-kit/core';
import { lastLevel } from '../store';
import { rowDataOf } from './drop-target';
import { moveHandleKey } from './move-handle';
import { paneOf } from './tree-ids';

// How long a drop may take to show before the focus is left where it is.
const SETTLE_FRAMES = 120;

interface Moved {
  pane: string;
  key: string;
  /** A folder's last level, and the folder handles drawn when it was picked up. */
  folderName: string | null;
  before: Set<string>;
}

const handlesIn = (pane: string) => [...document.querySelectorAll<HTMLElement>(`[data-pane="${pane}"] [data-move-handle]`)];

/** The moved row's handle once the drop has been drawn: a moved folder has a path it had not before. */
function handleOf(moved: Moved): HTMLElement | undefined {
  const handles = handlesIn(moved.pane);
  if (moved.folderName === null) return handles.find((h) => h.dataset.moveHandle === moved.key);
  const named = handles.filter((h) => lastLevel((h.dataset.moveHandle ?? '').slice('folder:'.length)) === moved.folderName);
  return named.find((h) => !moved.before.has(h.dataset.moveHandle ?? '')) ?? named.find((h) => h.dataset.moveHandle === moved.key);
}

function movedOf(active: Active): Moved | null {
  const data = rowDataOf(active.data.current);
  if (!data) return null;
  const pane = paneOf(String(active.id));
  return {
    pane,
    key: moveHandleKey(data),
    folderName: data.type === 'folder' ? lastLevel(data.path) : null,
    before: new Set(handlesIn(pane).map((h) => h.dataset.moveHandle ?? '')),
  };
}

/**
 * After a keyboard drop the moved row is drawn anew, often under another id, and the focus would
 * fall to the page: it goes to the moved row's handle instead, wherever the row now stands.
 */
export function KeyboardDropFocus() {
  const moved = useRef<Moved | null>(null);
  const settle = () => {
    const item = moved.current;
    moved.current = null;
    if (!item) return;
    let frames = 0;
    let reached = false;
    const look = () => {
      const handle = handleOf(item);
      const focused = document.activeElement;
      if (reached && focused !== handle && focused !== null && focused !== document.body) return; // the user went on
      if (handle && focused !== handle && (focused === null || focused === document.body || focused.hasAttribute('data-move-handle'))) handle.focus();
      reached ||= handle !== undefined && document.activeElement === handle;
      if (++frames < SETTLE_FRAMES) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };
  useDndMonitor({
    onDragStart({ active, activatorEvent }) {
      moved.current = activatorEvent instanceof KeyboardEvent ? movedOf(active) : null;
    },
    onDragEnd: settle,
    onDragCancel: settle,
  });
  return null;
}
