import { clsx, type ClassValue } from 'clsx';
import { overrides, utilities } from 'virtual:class-overrides';

export type { ClassValue };

const utilityIndex = new Map(utilities.map((name, index) => [name, index]));

// Every card drawn asks for the same few joins again: each answer is kept. The bound is for
// classes made at run time, which could otherwise grow the table without end.
const joined = new Map<string, string>();
const JOINED_LIMIT = 1024;

/** Joins class values; of two utilities that set the same property the later one wins. */
export function joinClassNames(...values: ClassValue[]): string {
  const text = clsx(values);
  const known = joined.get(text);
  if (known !== undefined) return known;
  const result = withoutOverridden(text);
  if (joined.size >= JOINED_LIMIT) joined.clear();
  joined.set(text, result);
  return result;
}

function withoutOverridden(text: string): string {
  const names = text.split(' ');
  const overridden = new Set<number>();
  const kept: string[] = [];
  for (let i = names.length - 1; i >= 0; i--) {
    const name = names[i];
    if (name === '') continue;
    const index = utilityIndex.get(name);
    if (index !== undefined) {
      if (overridden.has(index)) continue;
      for (const other of overrides[index]) overridden.add(other);
    }
    kept.push(name);
  }
  return kept.reverse().join(' ');
}

/** Kit parts also accept a class function of their state; the controls take plain text only. */
export type WithClassName<P> = Omit<P, 'className'> & { className?: string };
