import { useCallback, useEffect, useRef, useState } from 'react';
import { SAVED_FLAG_MS } from './settings-texts';

export interface KeyEntry {
  entry: string;
  shown: boolean;
  saved: boolean;
  /** A change of the typed key also takes back "Saved". */
  setEntry(entry: string): void;
  toggleShown(): void;
  markSaved(): void;
}

/**
 * The API key being typed, whether it shows and the "Saved" flag: held by the Settings page, so a
 * switch of tab loses none of them. "Saved" lasts its full time after the last Save.
 */
export function useKeyEntry(): KeyEntry {
  const [entry, setEntryState] = useState('');
  const [shown, setShown] = useState(false);
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const stopTimer = () => {
    clearTimeout(timer.current);
    timer.current = undefined;
  };
  useEffect(() => stopTimer, []);

  const setEntry = useCallback((next: string) => {
    stopTimer();
    setEntryState(next);
    setSaved(false);
  }, []);
  const toggleShown = useCallback(() => setShown((s) => !s), []);
  const markSaved = useCallback(() => {
    stopTimer();
    setSaved(true);
    timer.current = setTimeout(() => {
      timer.current = undefined;
      setSaved(false);
    }, SAVED_FLAG_MS);
  }, []);

  return { entry, shown, saved, setEntry, toggleShown, markSaved };
}
