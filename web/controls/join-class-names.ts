import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

export type { ClassValue };

/** Joins class values; of two utilities that set the same property the later one wins. */
export function joinClassNames(...values: ClassValue[]): string {
  return twMerge(clsx(values));
}

/** Kit parts also accept a class function of their state; the controls take plain text only. */
export type WithClassName<P> = Omit<P, 'className'> & { className?: string };
