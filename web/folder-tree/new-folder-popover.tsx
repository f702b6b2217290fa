import { useRef } from 'react';
import { FolderPlus } from 'lucide-react';
import { Button, Input, Popover, PopoverContent, PopoverTitle, PopoverTrigger } from '../controls';
import { folderTreeTexts } from './folder-tree-texts';

export interface NewFolderPopoverProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Kept by the page, so a popover closed without creating keeps what was typed. */
  name: string;
  onNameChange: (name: string) => void;
  onCreate: () => void;
}

export function NewFolderPopover({ open, onOpenChange, name, onNameChange, onCreate }: NewFolderPopoverProps) {
  const field = useRef<HTMLInputElement>(null);
  return (
    <Popover open={open} onOpenChange={onOpenChange}>
      <PopoverTrigger render={<Button variant="outline" size="sm" />}>
        <FolderPlus />
        {folderTreeTexts.newFolder}
      </PopoverTrigger>
      <PopoverContent align="start" className="w-64 space-y-3" initialFocus={field}>
        <PopoverTitle className="font-medium leading-5 tracking-normal">{folderTreeTexts.newFolderTitle}</PopoverTitle>
        <Input
          ref={field}
          value={name}
          placeholder={folderTreeTexts.newFolderPlaceholder}
          onChange={(event) => onNameChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            // The focus goes back to the trigger as the popover closes; the key must not press it again.
            event.preventDefault();
            onCreate();
          }}
        />
        <Button size="sm" className="w-full" disabled={name.trim() === ''} onClick={onCreate}>
          {folderTreeTexts.create}
        </Button>
      </PopoverContent>
    </Popover>
  );
}
