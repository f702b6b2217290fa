import type { Ref } from 'react';
import type { DraggableAttributes } from '@dnd-kit/core';
import { GripVertical } from 'lucide-react';
import { buttonVariants, joinClassNames } from '../controls';
import type { RowData } from './drop-target';
import { folderTreeTexts } from './folder-tree-texts';

/** Names the moved item in the page, so that focus can find it again wherever the drop put it. */
export const moveHandleKey = (data: RowData) => (data.type === 'folder' ? `folder:${data.path}` : `bookmark:${data.bookmark.id}`);

/**
 * The row's own control for moving it from the keyboard, beside its buttons rather than around
 * them; it shows only while it has the keyboard focus, and a pointer reaches the row beneath it.
 */
export function MoveHandle({ ref, data, name, attributes }: { ref: Ref<HTMLButtonElement>; data: RowData; name: string; attributes: DraggableAttributes }) {
  return (
    <button
      type="button"
      ref={ref}
      data-move-handle={moveHandleKey(data)}
      aria-label={folderTreeTexts.moveHandle(name)}
      {...attributes}
      className={joinClassNames(
        buttonVariants({ variant: 'outline', size: 'icon-xs' }),
        'pointer-events-none absolute top-1/2 right-10 -translate-y-1/2 opacity-0 focus-visible:opacity-100',
      )}
    >
      <GripVertical />
    </button>
  );
}
