/** The signed-in account, as the service describes it. */
export interface GitHubUser {
  login: string;
  name: string | null;
  avatar_url: string;
}

export interface GitHubRepo {
  full_name: string;
  name: string;
  description: string | null;
  private: boolean;
}

/** The repository the sync uses: requests name `owner` and `name`, the page shows `fullName`. */
export interface RepoRef {
  owner: string;
  name: string;
  fullName: string;
}

export interface RepoFileContent {
  content: string;
  sha: string;
}

export interface PushResult {
  success: boolean;
  message: string;
}

export function repoRefFrom(repo: GitHubRepo): RepoRef {
  const slash = repo.full_name.indexOf('/');
  return { owner: slash < 0 ? repo.full_name : repo.full_name.slice(0, slash), name: repo.name, fullName: repo.full_name };
}

/** A stored or parsed value as a RepoRef, or null when it is not one. */
export function readRepoRef(value: unknown): RepoRef | null {
  if (typeof value !== 'object' || value === null) return null;
  const { owner, name, fullName } = value as Record<string, unknown>;
  if (typeof owner !== 'string' || typeof name !== 'string' || typeof fullName !== 'string') return null;
  return { owner, name, fullName };
}
