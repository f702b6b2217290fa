import type { GitHubRepo } from './github-records';

/** Repositories whose names or description hold the search text; blanks count, a blank search keeps all. */
export function filterRepos(repos: readonly GitHubRepo[], search: string): readonly GitHubRepo[] {
  if (search.trim() === '') return repos;
  const needle = search.toLowerCase();
  return repos.filter(
    (repo) =>
      repo.full_name.toLowerCase().includes(needle) ||
      repo.name.toLowerCase().includes(needle) ||
      (repo.description ?? '').toLowerCase().includes(needle),
  );
}
