import { sectionTexts } from './sync-texts';

/** The age of an ISO time as a short text; a time in the future is "just now". */
export function formatRelativeTime(iso: string, now: number = Date.now()): string {
  const seconds = Math.floor((now - new Date(iso).getTime()) / 1000);
  const minutes = Math.floor(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const days = Math.floor(hours / 24);
  if (seconds < 60) return sectionTexts.justNow;
  if (minutes < 60) return sectionTexts.minutesAgo(minutes);
  if (hours < 24) return sectionTexts.hoursAgo(hours);
  if (days < 7) return sectionTexts.daysAgo(days);
  return new Date(iso).toLocaleDateString();
}
