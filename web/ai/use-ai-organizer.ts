import { useCallback, useMemo } from 'react';
import { toast } from '../frame/toast';
import { useBookmarks } from '../store';
import { runOrganize, type OrganizeOptions } from './organize-run';
import type { OrganizeItem } from './organize-prompt';

const send = (url: string, init: { method: string; headers: Record<string, string>; body: string }) => fetch(url, init);

export function useAiOrganizer() {
  const { removeBookmarks, updateBookmarks, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal } =
    useBookmarks();
  const organize = useCallback(
    (items: readonly OrganizeItem[], options: OrganizeOptions) =>
      runOrganize(items, options, {
        store: { removeBookmarks, updateBookmarks, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal },
        notify: toast,
        send,
      }),
    [removeBookmarks, updateBookmarks, setIsOrganizing, setOrganizingProgress, setOrganizingCurrent, setOrganizingTotal],
  );
  return useMemo(() => ({ organize }), [organize]);
}
