import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Columns2 } from 'lucide-react';
import { AiActionsControl } from '../ai/ai-actions-control';
import { Button, Card, CardContent } from '../controls';
import type { RoutePath } from '../frame/route-path';
import { successOnceSaved } from '../frame/toast';
import { useBookmarks, type FolderPath } from '../store';
import { plainPath } from '../store/records';
import * as expansion from './expanded-by-pane';
import { ExportAllMenu } from './export-all-menu';
import { FolderTreeBoard } from './folder-tree-board';
import { FolderTreeHeader } from './folder-tree-header';
import { createFolderTreeBuilder } from './folder-tree-builder';
import { countBookmarksInNode, filterFolderTree } from './folder-tree-model';
import { folderTreeTexts } from './folder-tree-texts';
import { useHeldMoves } from './held-moves';
import { useLibraryAfterPaint } from './library-after-paint';
import { NewFolderPopover } from './new-folder-popover';
import type { PaneId } from './tree-ids';

export interface FolderTreePageProps {
  onNavigate(route: RoutePath): void;
}

export function FolderTreePage({ onNavigate }: FolderTreePageProps) {
  const { bookmarks, folders, addFolder, whenSaved, isOrganizing, organizingProgress, organizingCurrent, organizingTotal } = useBookmarks();
  const [search, setSearch] = useState('');
  const [expandedByPane, setExpandedByPane] = useState(expansion.initialExpandedByPane);
  const [exportOpen, setExportOpen] = useState(false);
  const [split, setSplit] = useState(false);
  const [newFolderOpen, setNewFolderOpen] = useState(false);
  const [newFolderName, setNewFolderName] = useState('');

  // Rebuilt from the last tree, so the folders a change leaves alone keep their nodes and rows.
  const [buildTree] = useState(createFolderTreeBuilder);
  const treeLibrary = useLibraryAfterPaint(bookmarks, folders);
  const { library } = treeLibrary;
  const storeTree = useMemo(() => buildTree(library.bookmarks, library.folders), [buildTree, library]);
  // A dropped folder shows moved before the store takes the move, a frame later.
  const { shownTree: tree, moves } = useHeldMoves(storeTree, treeLibrary.atOnce, buildTree, expandedByPane, setExpandedByPane);
  const filteredTree = useMemo(() => filterFolderTree(tree, search), [tree, search]);
  const totalBookmarks = useMemo(() => countBookmarksInNode(filteredTree), [filteredTree]);

  const onToggleFolder = useCallback((pane: PaneId, path: FolderPath) => setExpandedByPane((r) => expansion.onToggleFolder(r, pane, path)), []);
  const onExpandFolder = useCallback((pane: PaneId, path: FolderPath) => setExpandedByPane((r) => expansion.onExpandFolder(r, pane, path)), []);
  const onFoldersMoved = useCallback((from: FolderPath, to: FolderPath) => setExpandedByPane((r) => expansion.onFoldersMoved(r, from, to)), []);
  const toggleExport = useCallback(() => setExportOpen((open) => !open), []);
  // The menu reads the tree when it writes a file, so a drop or a change of the library does not draw it again.
  // A tree still behind the library is never written: the file is made from the library as it
  // stands, by the same builder, which the tree then finds already built.
  const shownForExport = useRef({ tree: filteredTree, current: treeLibrary.current, bookmarks, folders, search });
  useLayoutEffect(() => {
    shownForExport.current = { tree: filteredTree, current: treeLibrary.current, bookmarks, folders, search };
  });
  const exportedTree = useCallback(() => {
    const shown = shownForExport.current;
    return shown.current ? shown.tree : filterFolderTree(buildTree(shown.bookmarks, shown.folders), shown.search);
  }, [buildTree]);
  const navigateToSettings = useCallback(() => onNavigate('/settings'), [onNavigate]);

  const createFolder = useCallback(() => {
    // Written as the program joins levels, with a bare "/"; the blanks at the ends are dropped.
    const path = plainPath(newFolderName.trim());
    if (path === '') return;
    addFolder(path);
    setExpandedByPane((r) => expansion.expandEverywhere(r, path));
    setNewFolderName('');
    setNewFolderOpen(false);
    successOnceSaved(whenSaved, folderTreeTexts.folderCreated(path));
  }, [newFolderName, addFolder, whenSaved]);

  const toggleSplit = useCallback(() => {
    if (!split) setExpandedByPane(expansion.withSecondPane);
    setSplit(!split);
  }, [split]);

  // Held apart from the tree: a drop draws the panes alone.
  const header = useMemo(
    () => (
      <FolderTreeHeader
        totalBookmarks={totalBookmarks}
        search={search}
        onSearchChange={setSearch}
        isOrganizing={isOrganizing}
        organizingProgress={organizingProgress}
        organizingCurrent={organizingCurrent}
        organizingTotal={organizingTotal}
      >
        <ExportAllMenu tree={exportedTree} open={exportOpen} onToggle={toggleExport} />
        <AiActionsControl onNavigateToSettings={navigateToSettings} />
      </FolderTreeHeader>
    ),
    [totalBookmarks, search, isOrganizing, organizingProgress, organizingCurrent, organizingTotal, exportedTree, exportOpen, toggleExport, navigateToSettings],
  );
  const toolbar = useMemo(
    () => (
      <div className="flex items-center gap-2 px-6 pt-4">
        <NewFolderPopover
          open={newFolderOpen}
          onOpenChange={setNewFolderOpen}
          name={newFolderName}
          onNameChange={setNewFolderName}
          onCreate={createFolder}
        />
        <Button variant={split ? 'default' : 'outline'} size="sm" aria-pressed={split} onClick={toggleSplit}>
          <Columns2 />
          {folderTreeTexts.splitView}
        </Button>
      </div>
    ),
    [newFolderOpen, newFolderName, createFolder, split, toggleSplit],
  );

  return (
    <div data-folder-tree-page="" className="flex h-full flex-col">
      {header}
      {toolbar}
      <div className="min-h-0 flex-1 p-6 pt-4">
        <Card className="h-full overflow-hidden p-0">
          <CardContent className="h-full p-0">
            <FolderTreeBoard
              tree={filteredTree}
              expandedByPane={expandedByPane}
              onToggleFolder={onToggleFolder}
              onExpandFolder={onExpandFolder}
              onFoldersMoved={onFoldersMoved}
              split={split}
              moves={moves}
            />
          </CardContent>
        </Card>
      </div>
    </div>
  );
}
