import { useCallback } from 'react';
import { ExportMenu } from '../bookmarks/export-menu';
import type { ExportFormat } from '../bookmarks/export-formats';
import { saveExport } from '../import-export/download-file';
import { getAllBookmarksInNode, type FolderNode } from './folder-tree-model';
import { ALL_EXPORT_FORMATS, folderTreeTexts } from './folder-tree-texts';

export interface ExportAllMenuProps {
  /** The tree as the search leaves it, read when a file is written. */
  tree: () => FolderNode;
  open: boolean;
  onToggle: () => void;
}

/** Writes the bookmarks of the tree as its search leaves it; closes only on a choice or its button. */
export function ExportAllMenu({ tree, open, onToggle }: ExportAllMenuProps) {
  const onExport = useCallback(
    (format: ExportFormat) => {
      void saveExport(format.write(getAllBookmarksInNode(tree())), format.fileName, format.contentType, format.notification);
      onToggle();
    },
    [tree, onToggle],
  );
  return <ExportMenu open={open} onToggle={onToggle} onExport={onExport} label={folderTreeTexts.exportAll} formats={ALL_EXPORT_FORMATS} />;
}
