import { Checkbox } from '../controls';
import { importTexts } from './import-texts';

interface ReplaceOptionProps {
  checked: boolean;
  libraryCount: number;
  onChange(checked: boolean): void;
}

export function ReplaceOption({ checked, libraryCount, onChange }: ReplaceOptionProps) {
  return (
    <div className="rounded-lg border bg-card p-4">
      <div className="flex items-center gap-2">
        <Checkbox id="replace-existing" checked={checked} onCheckedChange={(value) => onChange(value === true)} />
        <label htmlFor="replace-existing" className="cursor-pointer text-sm font-medium">
          {importTexts.replaceLabel}
        </label>
      </div>
      <p className="mt-1 text-xs text-muted-foreground">
        {checked ? importTexts.replaceOn : importTexts.replaceOff(libraryCount)}
      </p>
    </div>
  );
}
