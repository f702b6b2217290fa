/// <reference types="node" />
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { twMerge } from 'tailwind-merge';
import ts from 'typescript';
import type { Plugin } from 'vite';

// The class join's table, worked out at build time. Of two utilities that set the same property
// the merger keeps the later; at run time it first builds a map of some 400 utility groups, which
// held the first frame up by about 20 ms in the program's engine. The page only ever joins the
// classes written in its sources, so which of them overrides which is known before it runs.

const MODULE_ID = 'virtual:class-overrides';
const RESOLVED_ID = `\0${MODULE_ID}`;

/** The page's sources, beside this folder. */
const pageSources = () => fileURLToPath(new URL('../web', import.meta.url));

export interface ClassOverrides {
  /** The utility classes found in the sources. */
  utilities: string[];
  /** For each utility, the utilities (by index) it overrides when it comes later, itself included. */
  overrides: number[][];
}

/** Every word of every text and every name in one source file: more than its class names, and all of them. */
export function wordsOfSource(text: string, fileName: string): string[] {
  const words: string[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isStringLiteralLike(node) || ts.isTemplateLiteralToken(node) || ts.isIdentifier(node)) {
      for (const word of node.text.split(/\s+/)) if (word) words.push(word);
    }
    ts.forEachChild(node, visit);
  };
  visit(ts.createSourceFile(fileName, text, ts.ScriptTarget.Latest, false, fileName.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS));
  return words;
}

/** The words of the sources under `folder`, tests included: they give the controls classes of their own. */
export function sourceWords(folder: string): string[] {
  const words = new Set<string>();
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (/\.tsx?$/.test(entry.name) && !entry.name.endsWith('.d.ts')) {
        for (const word of wordsOfSource(readFileSync(path, 'utf8'), entry.name)) words.add(word);
      }
    }
  };
  walk(folder);
  return [...words].sort();
}

/** Asks the merger about each word and each pair of words. */
export function classOverrides(words: readonly string[]): ClassOverrides {
  // A utility is a word of which the merger drops the first of two copies; others never conflict.
  const utilities = words.filter((word) => twMerge(`${word} ${word}`) === word);
  const overrides = utilities.map((later) =>
    utilities.flatMap((earlier, index) => (twMerge(`${earlier} ${later}`) === later ? [index] : [])),
  );
  return { utilities, overrides };
}

/** The table as the module the page imports. */
function tableModule(): string {
  const { utilities, overrides } = classOverrides(sourceWords(pageSources()));
  // Utilities of one group override the same ones: each list is written once.
  const lists = [...new Set(overrides.map((list) => list.join(',')))];
  const listOf = overrides.map((list) => lists.indexOf(list.join(',')));
  return [
    `const lists = ${JSON.stringify(lists.map((list) => (list === '' ? [] : list.split(',').map(Number))))};`,
    `export const utilities = ${JSON.stringify(utilities)};`,
    `export const overrides = ${JSON.stringify(listOf)}.map((list) => lists[list]);`,
  ].join('\n');
}

export function classOverridesPlugin(): Plugin {
  let table: string | undefined;
  return {
    name: 'quillon-class-overrides',
    // Worked out before anything is served: the walk holds its process for seconds, a minute on
    // a busy machine, and a test runner's workers that start meanwhile are given up on.
    configResolved() {
      table = tableModule();
    },
    resolveId(id) {
      return id === MODULE_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      return (table ??= tableModule());
    },
  };
}
