import { githubTabPlaceholder } from './settings-texts';

/** Holds the place of the repository sync section. */
export function GitHubTab() {
  return <p className="text-sm text-muted-foreground">{githubTabPlaceholder}</p>;
}
