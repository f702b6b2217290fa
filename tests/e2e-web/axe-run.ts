import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** WCAG 2.0 and 2.1, levels A and AA, and axe's best practices. */
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

/**
 * A contrast failure of colours the page is bound to draw: the element (a selector it matches or
 * sits inside), and the text and background colours axe reports for it in that theme.
 */
export interface BoundColour {
  selector: string;
  theme: 'light' | 'dark';
  fg: string;
  bg: string;
  why: string;
}

export interface Finding {
  rule: string;
  impact: string;
  target: string;
  fg?: string;
  bg?: string;
  ratio?: number;
  bound?: string;
}

/** Runs axe over the whole page as it stands; each node of each violation is one finding. */
export async function axeFindings(page: Page, theme: 'light' | 'dark', bound: readonly BoundColour[]): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
  // Colours are judged as they rest: a notification or popup fading in shows blends of the page.
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity),
  );
  return page.evaluate(
    async ({ tags, theme, bound }) => {
      const axe = (window as any).axe;
      const result = await axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] });
      const findings: { rule: string; impact: string; target: string; fg?: string; bg?: string; ratio?: number; bound?: string }[] = [];
      for (const violation of result.violations) {
        for (const node of violation.nodes) {
          const data = node.any?.[0]?.data ?? {};
          const target = node.target.join(' ');
          const element = document.querySelector(node.target[node.target.length - 1]);
          const entry =
            violation.id === 'color-contrast' && element
              ? bound.find((b) => b.theme === theme && b.fg === data.fgColor && b.bg === data.bgColor && element.closest(b.selector))
              : undefined;
          findings.push({
            rule: violation.id,
            impact: node.impact ?? violation.impact ?? 'minor',
            target,
            fg: data.fgColor,
            bg: data.bgColor,
            ratio: data.contrastRatio,
            bound: entry?.why,
          });
        }
      }
      return findings;
    },
    { tags: TAGS, theme, bound: bound as BoundColour[] },
  );
}

export const isGrave = (f: Finding) => f.impact === 'serious' || f.impact === 'critical';

/** One line per rule and impact: the states it shows in and how many nodes. */
export function ruleTable(byState: Map<string, Finding[]>): string {
  const rows = new Map<string, { states: Set<string>; nodes: number; bound: number }>();
  for (const [state, findings] of byState) {
    for (const f of findings) {
      const key = `${f.impact.padEnd(9)} ${f.rule}`;
      const row = rows.get(key) ?? { states: new Set(), nodes: 0, bound: 0 };
      row.states.add(state);
      row.nodes += 1;
      if (f.bound) row.bound += 1;
      rows.set(key, row);
    }
  }
  const lines = [...rows].sort(([a], [b]) => a.localeCompare(b)).map(
    ([key, row]) => `${key.padEnd(44)} states ${String(row.states.size).padStart(2)}  nodes ${String(row.nodes).padStart(4)}  bound colours ${row.bound}`,
  );
  return lines.length === 0 ? 'no violations' : lines.join('\n');
}
