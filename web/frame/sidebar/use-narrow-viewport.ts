import { useEffect, useState } from 'react';
import { narrowViewportBreakpoint } from './sidebar-constants';

/** False on the first render, then whether the window is narrower than the breakpoint. */
export function useNarrowViewport(): boolean {
  const [narrow, setNarrow] = useState(false);
  useEffect(() => {
    const query = window.matchMedia(`(max-width: ${narrowViewportBreakpoint - 1}px)`);
    const update = () => setNarrow(window.innerWidth < narrowViewportBreakpoint);
    query.addEventListener('change', update);
    update();
    return () => query.removeEventListener('change', update);
  }, []);
  return narrow;
}
