import { LoaderCircleIcon } from 'lucide-react';
import { frameTexts } from './frame-texts';

/** Shown in place of the pages until the stored library has been read. */
export function LibraryLoading() {
  return (
    <div role="status" data-library-loading="" className="flex h-full min-h-[60vh] items-center justify-center gap-3 text-sm text-muted-foreground">
      <LoaderCircleIcon className="size-5 animate-spin" aria-hidden="true" />
      <span>{frameTexts.loadingLibrary}</span>
    </div>
  );
}
