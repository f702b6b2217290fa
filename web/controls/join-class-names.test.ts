import { twMerge } from 'tailwind-merge';
import { utilities } from 'virtual:class-overrides';
import { describe, expect, it } from 'vitest';
import { wordsOfSource } from '../../page-build/class-overrides';
import { joinClassNames, type ClassValue } from './join-class-names';
import { HEAVY_TEST_MS } from '../../tests/web-support/run-limits';

describe('joinClassNames', () => {
  it.each<[string, ClassValue[], string]>([
    ['later padding on the same side wins in place', ['px-2 py-1', 'px-4'], 'py-1 px-4'],
    ['padding on all sides replaces earlier padding on one', ['px-4 py-2', 'p-0'], 'p-0'],
    ['padding on one side stays after padding on all', ['p-2', 'px-4'], 'p-2 px-4'],
    ['text size and text colour both stay', ['text-sm', 'text-primary'], 'text-sm text-primary'],
    ['only empty and false values give the empty text', ['', false, null, undefined, [false, '']], ''],
    ['lists are taken in order, recursively', ['a', ['b', ['c']]], 'a b c'],
    ['maps keep the names whose flag is true', [{ x: true, y: false, z: 1 }], 'x z'],
    ['backgrounds conflict', ['bg-primary hover:bg-primary/90', 'bg-destructive'], 'hover:bg-primary/90 bg-destructive'],
    ['a prefix only conflicts with the same prefix', ['hover:bg-accent bg-muted', 'hover:bg-sidebar-accent'], 'bg-muted hover:bg-sidebar-accent'],
    ['the same class twice is kept once, last', ['flex p-2', 'flex'], 'p-2 flex'],
    ['radius and width variants', ['rounded-md w-full sm:max-w-sm', 'rounded-xl w-fit'], 'sm:max-w-sm rounded-xl w-fit'],
    ['names outside the utility patterns never conflict', ['card-frame', 'card-frame-two', 'card-frame'], 'card-frame card-frame-two card-frame'],
  ])('%s', (_name, values, expected) => {
    expect(joinClassNames(...values)).toBe(expected);
    expect(joinClassNames(...values)).toBe(twMerge(...values.map((value) => joinClassNamesInput(value))));
  });
});

// The full merger takes texts only: the same values flattened as the join flattens them.
function joinClassNamesInput(value: ClassValue): string {
  if (!value) return '';
  if (typeof value === 'string' || typeof value === 'number') return String(value);
  if (Array.isArray(value)) return value.map(joinClassNamesInput).filter(Boolean).join(' ');
  if (typeof value === 'object') return Object.keys(value).filter((key) => (value as Record<string, unknown>)[key]).join(' ');
  return '';
}

describe('the class table made from the sources', () => {
  it('takes class names from every kind of text and name a source holds them in', () => {
    const source = `
      const variants = cva('inline-flex gap-2', { variants: { size: { sm: 'h-8' } } });
      const flags = { hidden: collapsed, 'sm:flex': wide };
      export const Row = () => <div className="px-4 py-2" data-x={\`mt-1 \${offset} mb-2\`}>Don't wrap</div>;
      const quote = "it's"; const after = 'text-sm';`;
    expect(wordsOfSource(source, 'row.tsx')).toEqual(
      expect.arrayContaining(['inline-flex', 'gap-2', 'h-8', 'hidden', 'sm:flex', 'px-4', 'py-2', 'mt-1', 'mb-2', 'text-sm']),
    );
  });

  // Whether a class survives depends only on which later kept class overrides it, a relation
  // between two classes: equal joins for every pair of the page's utilities give equal joins for
  // every list of them. The utilities are the table's own, made from the sources by the build.
  it('joins every pair of the page utilities exactly as the full merger does', () => {
    expect(utilities).toEqual(expect.arrayContaining(['flex', 'px-4', 'hover:bg-accent', 'group-data-[collapsible=icon]:hidden']));
    const differing: string[] = [];
    for (const earlier of utilities) {
      for (const later of utilities) {
        const text = `${earlier} ${later}`;
        if (joinClassNames(text) !== twMerge(text)) differing.push(text);
      }
    }
    expect(differing).toEqual([]);
  }, HEAVY_TEST_MS);
});
