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

// Replies are read member by member: one the page cannot show is refused as a whole.

type Members = Record<string, unknown>;

/** A JSON object, not a list. */
export const isMembers = (value: unknown): value is Members => typeof value === 'object' && value !== null && !Array.isArray(value);
const isFilledText = (value: unknown): value is string => typeof value === 'string' && value !== '';
const isTextOrNone = (value: unknown): value is string | null | undefined => value === undefined || value === null || typeof value === 'string';

/** The account a `/user` reply describes, or null when it is not one. */
export function readUser(value: unknown): GitHubUser | null {
  if (!isMembers(value)) return null;
  const { login, name, avatar_url } = value;
  if (!isFilledText(login) || !isTextOrNone(name) || !(avatar_url === undefined || typeof avatar_url === 'string')) return null;
  return { ...value, login, name: name ?? null, avatar_url: avatar_url ?? '' };
}

/** One repository of a listing or a creation reply, or null when it is not one. */
export function readRepo(value: unknown): GitHubRepo | null {
  if (!isMembers(value)) return null;
  const { full_name, name, description } = value;
  if (!isFilledText(full_name) || !isFilledText(name) || !isTextOrNone(description) || typeof value.private !== 'boolean') return null;
  return { ...value, full_name, name, description: description ?? null, private: value.private };
}

/** A page of a repository listing, or null when it, or any of its elements, is not what it should be. */
export function readRepoPage(value: unknown): GitHubRepo[] | null {
  if (!Array.isArray(value)) return null;
  const repos: GitHubRepo[] = [];
  for (const element of value) {
    const repo = readRepo(element);
    if (repo === null) return null;
    repos.push(repo);
  }
  return repos;
}
