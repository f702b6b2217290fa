import { useCallback, useMemo } from 'react';
import { toast } from '../frame/toast';
import { useBookmarks } from '../store';
import { runOrganize, type OrganizeOptions } from './organize-run';
import type { OrganizeItem } from './organize-prompt';

export function useAiOrganizer() {
  const { removeBookmarks, updateBookmarks, whenSaved, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal } =
    useBookmarks();
  const organize = useCallback(
    (items: readonly OrganizeItem[], options: OrganizeOptions) =>
      runOrganize(items, options, {
        store: { removeBookmarks, updateBookmarks, whenSaved, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal },
        notify: toast,
      }),
    [removeBookmarks, updateBookmarks, whenSaved, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal],
  );
  return useMemo(() => ({ organize }), [organize]);
}
