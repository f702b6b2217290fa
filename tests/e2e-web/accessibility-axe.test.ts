import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openSession, type Session } from './support/browser';
import { axeFindings, isGrave, ruleTable, type BoundColour, type Finding } from './axe-run';
import { PAGE_STATES, type Theme } from './page-states';

/**
 * Contrast failures of colours the page is bound to: each is the element, its colours as axe
 * reads them and why they cannot change. Any other serious or critical finding fails the run.
 */
const BOUND_COLOURS: BoundColour[] = [
  // The statistics box: its caption and words in the muted text on the muted background.
  { selector: '[data-stats]', theme: 'light', fg: '#737373', bg: '#f5f5f5', why: 'statistics in muted text on muted' },
  // The version label: the muted text at half opacity on the sidebar.
  { selector: '[data-version]', theme: 'light', fg: '#b7b7b7', bg: '#fafafa', why: 'version label at 50 %' },
  { selector: '[data-version]', theme: 'dark', fg: '#5c5c5c', bg: '#171717', why: 'version label at 50 %' },
  // The filter chips not chosen: muted text on the muted background.
  { selector: '[data-filter-panel] button[aria-pressed="false"]', theme: 'light', fg: '#737373', bg: '#f5f5f5', why: 'filter chip in muted text on muted' },
  // A folder's count, small muted text, on its ghost button under the pointer.
  { selector: '[data-folder-toggle]', theme: 'light', fg: '#737373', bg: '#f5f5f5', why: 'folder count on the hovered row' },
  // "Clear All" on the destructive colour keeps the surrounding text colour: the variant sets none.
  { selector: '[data-clear-all]', theme: 'light', fg: '#0a0a0a', bg: '#e7000b', why: 'Clear All in the surrounding text colour' },
  { selector: '[data-clear-all]', theme: 'dark', fg: '#fafafa', bg: '#ff6467', why: 'Clear All in the surrounding text colour' },
];

describe.each<Theme>(['light', 'dark'])('axe over every state of the page, %s theme', (theme) => {
  let session: Session;
  const byState = new Map<string, Finding[]>();
  beforeAll(async () => {
    session = await openSession();
  });
  afterAll(async () => {
    console.log(`axe, ${theme} theme, per rule (impact, rule, states, nodes):\n${ruleTable(byState)}`);
    await session.close();
  });

  it.each(PAGE_STATES.map((s) => [s.name, s] as const))('%s', async (_name, state) => {
    const { page } = session;
    await page.unrouteAll({ behavior: 'ignoreErrors' });
    await state.open(page, session.baseUrl, theme);
    const findings = await axeFindings(page, theme, BOUND_COLOURS);
    byState.set(state.name, findings);
    const grave = findings.filter((f) => isGrave(f) && !f.bound);
    console.log(
      `${theme} / ${state.name}: ` +
        (findings.length === 0 ? 'clean' : findings.map((f) => `${f.impact} ${f.rule} ${f.target}${f.ratio ? ` ${f.fg} on ${f.bg} ${f.ratio}:1` : ''}${f.bound ? ' (bound)' : ''}`).join('\n  ')),
    );
    expect(grave).toEqual([]);
  });
});
