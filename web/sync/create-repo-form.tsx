import { GlobeIcon, LoaderCircleIcon, LockIcon, PlusIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { Input } from '../controls/input';
import { Label } from '../controls/label';
import { Switch } from '../controls/switch';
import { sectionTexts } from './sync-texts';

interface CreateRepoFormProps {
  name: string;
  isPrivate: boolean;
  creating: boolean;
  onNameChange(name: string): void;
  onPrivateChange(isPrivate: boolean): void;
  onCreate(): void;
  onCancel(): void;
}

export function CreateRepoForm({ name, isPrivate, creating, onNameChange, onPrivateChange, onCreate, onCancel }: CreateRepoFormProps) {
  const Visibility = isPrivate ? LockIcon : GlobeIcon;
  return (
    <div className="flex flex-col gap-3 rounded-lg border border-border bg-background p-3">
      <div className="flex flex-col gap-1.5">
        <Label htmlFor="new-repo-name">{sectionTexts.repoName}</Label>
        <Input
          id="new-repo-name"
          value={name}
          placeholder={sectionTexts.defaultRepoName}
          onChange={(event) => onNameChange(event.target.value)}
        />
      </div>
      <div className="flex items-center gap-2 text-sm">
        <Visibility className="size-4 text-muted-foreground" />
        <span className="flex-1">
          {isPrivate ? sectionTexts.private : sectionTexts.public}
          {sectionTexts.repositorySuffix}
        </span>
        <Switch aria-label={sectionTexts.toggleVisibility} checked={!isPrivate} onCheckedChange={(isPublic) => onPrivateChange(!isPublic)} />
      </div>
      <div className="flex gap-2">
        <Button size="sm" disabled={creating || name.trim() === ''} onClick={onCreate}>
          {creating ? <LoaderCircleIcon className="animate-spin" /> : <PlusIcon />}
          {sectionTexts.create}
        </Button>
        <Button size="sm" variant="ghost" onClick={onCancel}>
          {sectionTexts.cancel}
        </Button>
      </div>
    </div>
  );
}
