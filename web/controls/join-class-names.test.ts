import { describe, expect, it } from 'vitest';
import { joinClassNames, type ClassValue } from './join-class-names';

describe('joinClassNames', () => {
  it.each<[string, ClassValue[], string]>([
    ['later padding on the same side wins in place', ['px-2 py-1', 'px-4'], 'py-1 px-4'],
    ['text size and text colour both stay', ['text-sm', 'text-primary'], 'text-sm text-primary'],
    ['only empty and false values give the empty text', ['', false, null, undefined, [false, '']], ''],
    ['lists are taken in order, recursively', ['a', ['b', ['c']]], 'a b c'],
    ['maps keep the names whose flag is true', [{ x: true, y: false, z: 1 }], 'x z'],
    ['backgrounds conflict', ['bg-primary hover:bg-primary/90', 'bg-destructive'], 'hover:bg-primary/90 bg-destructive'],
    ['a prefix only conflicts with the same prefix', ['hover:bg-accent bg-muted', 'hover:bg-card'], 'bg-muted hover:bg-card'],
    [
      'an unknown text colour still replaces the earlier one',
      ['text-primary-foreground', 'text-destructive-foreground'],
      'text-destructive-foreground',
    ],
    ['radius, width and breakpoint variants', ['rounded-md w-4 sm:w-2', 'rounded-xl w-8'], 'sm:w-2 rounded-xl w-8'],
    ['names outside the utility patterns never conflict', ['card-frame', 'card-frame-two'], 'card-frame card-frame-two'],
  ])('%s', (_name, values, expected) => {
    expect(joinClassNames(...values)).toBe(expected);
  });
});
