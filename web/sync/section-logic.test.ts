import { describe, expect, it } from 'vitest';
import { filterRepos } from './filter-repos';
import { formatRelativeTime } from './format-relative-time';
import type { GitHubRepo } from './github-records';

const now = Date.parse('2026-03-10T12:00:00.000Z');
const ago = (ms: number) => new Date(now - ms).toISOString();
const S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;

describe('formatRelativeTime', () => {
  it.each([
    ['in the future', -5 * M, 'just now'],
    ['59 seconds', 59 * S, 'just now'],
    ['60 seconds', 60 * S, '1m ago'],
    ['59 minutes', 59 * M + 59 * S, '59m ago'],
    ['23 hours 59 minutes', 23 * H + 59 * M, '23h ago'],
    ['24 hours', 24 * H, '1d ago'],
    ['6 days 23 hours', 6 * D + 23 * H, '6d ago'],
  ])('%s', (_name, age, text) => {
    expect(formatRelativeTime(ago(age), now)).toBe(text);
  });

  it('gives the date from seven days on', () => {
    expect(formatRelativeTime(ago(7 * D), now)).toBe(new Date(now - 7 * D).toLocaleDateString());
  });
});

const repo = (full_name: string, description: string | null = null): GitHubRepo => ({ full_name, name: full_name.split('/')[1], description, private: false });
const repos = [repo('octo/My-Bookmarks', 'Links I keep'), repo('octo/dotfiles'), repo('acme/site', 'the company web site')];
const names = (list: readonly GitHubRepo[]) => list.map((r) => r.full_name);

describe('filterRepos', () => {
  it.each([
    ['blanks only keep all', '   ', ['octo/My-Bookmarks', 'octo/dotfiles', 'acme/site']],
    ['case does not matter', 'BOOK', ['octo/My-Bookmarks']],
    ['the owner part of the full name', 'acme', ['acme/site']],
    ['the description', 'keep', ['octo/My-Bookmarks']],
    ['a leading blank is kept for matching', ' web', ['acme/site']],
    ['a repository without description by its names only', 'null', []],
  ])('%s', (_name, search, expected) => {
    expect(names(filterRepos(repos, search))).toEqual(expected);
  });
});
