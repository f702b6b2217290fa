// The one notification call of the application; the region that shows them is ToastRegion.
import { toast } from 'sonner';

export { toast };

/**
 * Announces a change of the library once the store has it on disk; a change that was not kept
 * is told by the store instead, and never announced.
 */
export function successOnceSaved(whenSaved: () => Promise<boolean>, notice: string): void {
  void whenSaved().then((kept) => {
    if (kept) toast.success(notice);
  });
}
