import { useCallback, useEffect, useState } from 'react';
import { showSettingsTab, tabFromFragment, type SettingsTabId } from './settings-fragment';

/** The active tab, read from the fragment once on open and on every change while shown. */
export function useSettingsTab() {
  const [active, setActive] = useState<SettingsTabId>('general');
  const [fragmentRead, setFragmentRead] = useState(false);

  useEffect(() => {
    const read = () => {
      const tab = tabFromFragment(window.location.hash);
      if (tab !== undefined) setActive(tab);
    };
    read();
    setFragmentRead(true);
    window.addEventListener('hashchange', read);
    return () => window.removeEventListener('hashchange', read);
  }, []);

  const choose = useCallback((id: SettingsTabId) => {
    setActive(id);
    showSettingsTab(id);
  }, []);

  return { active, fragmentRead, choose };
}
