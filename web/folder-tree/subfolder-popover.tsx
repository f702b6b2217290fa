import { useRef, useState } from 'react';
import { Plus } from 'lucide-react';
import { Button, Input, Popover, PopoverContent, PopoverTitle, PopoverTrigger, joinClassNames } from '../controls';
import { useBookmarks, type FolderPath } from '../store';
import { successOnceSaved } from '../frame/toast';
import { joinPath } from '../store/records';
import { pathPrefixes, type FolderNode } from './folder-tree-model';
import { folderTreeTexts } from './folder-tree-texts';

export interface SubfolderPopoverProps {
  node: FolderNode;
  onExpand: (path: FolderPath) => void;
  /** While the row is a drop target the button is hidden and takes no clicks. */
  hidden: boolean;
}

export function SubfolderPopover({ node, onExpand, hidden }: SubfolderPopoverProps) {
  const [open, setOpen] = useState(false);
  // The popover's machinery is set up on the first use: rows are drawn by the hundred, and opened rarely.
  const [used, setUsed] = useState(false);
  const [name, setName] = useState('');
  const label = folderTreeTexts.subfolderLabel(node.name);
  const className = joinClassNames(
    'absolute top-1/2 right-2 -translate-y-1/2 opacity-0 group-hover:opacity-100 focus-visible:opacity-100 data-popup-open:opacity-100',
    hidden && 'invisible pointer-events-none',
  );
  if (!used) {
    return (
      <Button
        variant="ghost"
        size="icon-xs"
        aria-label={label}
        className={className}
        onClick={() => {
          setUsed(true);
          setOpen(true);
        }}
      >
        <Plus />
      </Button>
    );
  }
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger render={<Button variant="ghost" size="icon-xs" aria-label={label} />} className={className}>
        <Plus />
      </PopoverTrigger>
      {open && (
        <SubfolderForm
          parent={node}
          title={label}
          name={name}
          onNameChange={setName}
          onCreated={(path) => {
            for (const prefix of pathPrefixes(path)) onExpand(prefix);
            setName('');
            setOpen(false);
          }}
        />
      )}
    </Popover>
  );
}

// Mounted only while open, so the rows do not follow every change of the store.
function SubfolderForm({
  parent,
  title,
  name,
  onNameChange,
  onCreated,
}: {
  parent: FolderNode;
  title: string;
  name: string;
  onNameChange: (name: string) => void;
  onCreated: (path: FolderPath) => void;
}) {
  const { addFolder, whenSaved } = useBookmarks();
  const field = useRef<HTMLInputElement>(null);
  const create = () => {
    const trimmed = name.trim();
    if (trimmed === '') return;
    const path = joinPath(parent.path, trimmed);
    addFolder(path);
    onCreated(path);
    successOnceSaved(whenSaved, folderTreeTexts.folderCreated(path));
  };
  return (
    <PopoverContent
      align="start"
      className="w-64 space-y-3"
      initialFocus={field}
      // The row behind drags on a press; a press inside the popover is no drag.
      onPointerDown={(event) => event.stopPropagation()}
    >
      <PopoverTitle className="font-medium leading-5 tracking-normal">{title}</PopoverTitle>
      <Input
        ref={field}
        value={name}
        placeholder={folderTreeTexts.subfolderPlaceholder}
        onChange={(event) => onNameChange(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          // The focus goes back to the "+" as the popover closes; the key must not press it again.
          event.preventDefault();
          create();
        }}
      />
      <Button size="sm" className="w-full" disabled={name.trim() === ''} onClick={create}>
        {folderTreeTexts.create}
      </Button>
    </PopoverContent>
  );
}
