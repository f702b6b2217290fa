import { clsx, type ClassValue } from 'clsx';
import { createTailwindMerge, getDefaultConfig } from 'tailwind-merge';
import { keepClassGroups, usedClassGroups } from './used-class-groups';

export type { ClassValue };

// Built at the first call, which falls in the first frame: only the groups the page uses.
const mergeUtilities = createTailwindMerge(() => keepClassGroups(getDefaultConfig(), usedClassGroups));

/** Joins class values; of two utilities that set the same property the later one wins. */
export function joinClassNames(...values: ClassValue[]): string {
  return mergeUtilities(clsx(values));
}

/** Kit parts also accept a class function of their state; the controls take plain text only. */
export type WithClassName<P> = Omit<P, 'className'> & { className?: string };
