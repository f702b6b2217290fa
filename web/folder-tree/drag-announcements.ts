import type { Announcements, ScreenReaderInstructions } from '@dnd-kit/core';
import { lastLevel } from '../store';
import { rowDataOf } from './drop-target';
import { dragTexts } from './folder-tree-texts';
import { titleOf } from './folder-tree-model';

/** A dragged or hovered row as a person reads it: "folder Work", "bookmark Team board". */
function itemName(data: unknown): string {
  const row = rowDataOf(data);
  if (!row) return '';
  return row.type === 'folder' ? dragTexts.folder(lastLevel(row.path)) : dragTexts.bookmark(titleOf(row.bookmark));
}

const nameOf = (item: { data: { current?: unknown } } | null) => (item ? itemName(item.data.current) : '');

export const dragAnnouncements: Announcements = {
  onDragStart: ({ active }) => dragTexts.pickedUp(nameOf(active)),
  // Over its own row: nothing to tell.
  onDragOver: ({ active, over }) => (over === null ? dragTexts.notOver(nameOf(active)) : over.id === active.id ? undefined : dragTexts.over(nameOf(active), nameOf(over))),
  onDragEnd: ({ active, over }) => (over && over.id !== active.id ? dragTexts.dropped(nameOf(active), nameOf(over)) : dragTexts.droppedNowhere(nameOf(active))),
  onDragCancel: ({ active }) => dragTexts.cancelled(nameOf(active)),
};

export const dragInstructions: ScreenReaderInstructions = { draggable: dragTexts.instructions };
