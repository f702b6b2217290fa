import { FolderDown } from 'lucide-react';
import { joinClassNames } from '../controls';
import { folderTreeTexts } from './folder-tree-texts';

export type DropIndicator = 'before' | 'after';

/** The line where a dropped item would land; it takes no clicks. */
export function DropLine({ position }: { position: DropIndicator }) {
  return (
    <div
      data-drop-line={position}
      aria-hidden
      className={joinClassNames(
        'pointer-events-none absolute inset-x-0 h-0.5 rounded-full bg-primary',
        position === 'before' ? '-top-[3px]' : '-bottom-[3px]',
      )}
    />
  );
}

export function MoveInsideLabel() {
  return (
    <div
      data-move-inside=""
      className="pointer-events-none absolute top-1/2 right-2 flex -translate-y-1/2 items-center gap-1 text-xs font-medium text-primary"
    >
      <FolderDown className="size-3.5" />
      {folderTreeTexts.moveInside}
    </div>
  );
}
