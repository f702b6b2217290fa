/// <reference types="node" />
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { twMerge } from 'tailwind-merge';
import { describe, expect, it } from 'vitest';
import { joinClassNames } from './join-class-names';

// Tests run from the work tree's root.
const webRoot = resolve('web');

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

// Every word of every quoted text in the page's sources: more than the classes it joins, and
// all of them, since no class name is put together at run time.
function sourceWords(): string[] {
  const words = new Set<string>();
  for (const file of sourceFiles(webRoot)) {
    for (const [, single, double, template] of readFileSync(file, 'utf8').matchAll(/'([^'\\\n]*)'|"([^"\\\n]*)"|`([^`\\]*)`/g)) {
      for (const word of (single ?? double ?? template).split(/\s+/)) if (word) words.add(word);
    }
  }
  return [...words];
}

describe('the class join cut down to the groups in use', () => {
  // A word the full merger drops one of two copies of is a utility; any other never conflicts.
  const utilities = sourceWords().filter((word) => twMerge(`${word} ${word}`) === word);

  it('finds the utilities in the sources', () => {
    expect(utilities).toEqual(expect.arrayContaining(['flex', 'px-4', 'hover:bg-accent', 'group-data-[collapsible=icon]:hidden']));
  });

  // Whether a class survives depends only on which later kept class overrides it, a relation
  // between two classes: equal joins for every pair give equal joins for every list.
  it('joins every pair of them exactly as the full merger does', () => {
    const differing: string[] = [];
    for (const earlier of utilities) {
      for (const later of utilities) {
        const text = `${earlier} ${later}`;
        if (joinClassNames(text) !== twMerge(text)) differing.push(text);
      }
    }
    expect(differing).toEqual([]);
  });
});
