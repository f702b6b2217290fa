import type { Bookmark } from '../store';
import { fetchOutside } from '../outside-request';
import { GITHUB_API_BASE } from '../service-addresses';
import { isMembers, readRepo, readRepoPage, readUser, type GitHubRepo, type GitHubUser, type PushResult, type RepoFileContent } from './github-records';
import { BOOKMARKS_FILE_PATH, bookmarksFileText, decodeFileContent, encodeFileContent, readBookmarksFile } from './repo-file';
import { clientTexts } from './sync-texts';
import type { FolderDepthCuts } from '../store/records';

// The service's REST API. Stateless: every call takes the token and the names it needs.

const PAGE_SIZE = 100;

/** A failed request; `message` is the service's own words or the operation's fallback text. */
export class GitHubRequestError extends Error {
  override name = 'GitHubRequestError';
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
  }
}

type Fallback = (reply: Response) => string;

function send(token: string, path: string, init: { method?: string; body?: unknown } = {}): Promise<Response> {
  // The token goes in this one header, to this one host, and nowhere else.
  return fetchOutside(GITHUB_API_BASE + path, {
    method: init.method ?? 'GET',
    headers: {
      Authorization: `token ${token}`,
      Accept: 'application/vnd.github.v3+json',
      'Content-Type': 'application/json',
    },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
    cache: 'no-store',
  });
}

async function bodyOf(reply: Response): Promise<unknown> {
  try {
    return JSON.parse(await reply.text());
  } catch {
    return undefined;
  }
}

function textMember(value: unknown, key: string): string | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const member = (value as Record<string, unknown>)[key];
  return typeof member === 'string' && member !== '' ? member : undefined;
}

function firstErrorMessage(body: unknown): string | undefined {
  if (typeof body !== 'object' || body === null) return undefined;
  const errors = (body as Record<string, unknown>).errors;
  return Array.isArray(errors) ? textMember(errors[0], 'message') : undefined;
}

async function failure(reply: Response, fallback: Fallback, errorsFirst = false): Promise<GitHubRequestError> {
  const body = await bodyOf(reply);
  const message = (errorsFirst ? firstErrorMessage(body) : undefined) ?? textMember(body, 'message') ?? fallback(reply);
  return new GitHubRequestError(message, reply.status);
}

/** The body of a success reply; one that is not JSON fails with the JSON reader's text. */
async function json(reply: Response): Promise<unknown> {
  return reply.json();
}

// An address reader takes these as steps up or in place, so the request would reach another resource.
const DOT_SEGMENTS: ReadonlySet<string> = new Set(['.', '..']);

/** One step of a request's path; refused, before anything is sent, when it would not stay one. */
function segment(text: string): string {
  if (DOT_SEGMENTS.has(text)) throw new GitHubRequestError(clientTexts.dotName(text), 0);
  return encodeURIComponent(text);
}

function contentsPath(owner: string, repo: string, path: string): string {
  return `/repos/${segment(owner)}/${segment(repo)}/contents/${segment(path)}`;
}

export async function fetchUser(token: string): Promise<GitHubUser> {
  const reply = await send(token, '/user');
  if (!reply.ok) throw await failure(reply, () => clientTexts.fetchUserFailed);
  const user = readUser(await json(reply));
  if (user === null) throw new GitHubRequestError(clientTexts.fetchUserFailed, reply.status);
  return user;
}

export async function listRepos(token: string): Promise<GitHubRepo[]> {
  const repos: GitHubRepo[] = [];
  for (let page = 1; ; page++) {
    const reply = await send(token, `/user/repos?sort=updated&per_page=${PAGE_SIZE}&page=${page}&affiliation=owner`);
    if (!reply.ok) throw await failure(reply, () => clientTexts.listReposFailed);
    const batch = readRepoPage(await json(reply));
    if (batch === null) throw new GitHubRequestError(clientTexts.listReposFailed, reply.status);
    repos.push(...batch);
    if (batch.length < PAGE_SIZE) return repos;
  }
}

export async function createRepo(token: string, name: string, isPrivate: boolean, description?: string): Promise<GitHubRepo> {
  const reply = await send(token, '/user/repos', {
    method: 'POST',
    body: { name, private: isPrivate, description: description || clientTexts.defaultDescription, auto_init: true },
  });
  if (!reply.ok) throw await failure(reply, () => clientTexts.createRepoFailed, true);
  const repo = readRepo(await json(reply));
  if (repo === null) throw new GitHubRequestError(clientTexts.createRepoFailed, reply.status);
  return repo;
}

interface StoredFile {
  content: string;
  sha: string;
}

/** A contents reply that names one file (not a folder's listing, a link or a module) by its version. */
function isFileRecord(value: unknown): value is Record<string, unknown> & { sha: string } {
  return isMembers(value) && typeof value.sha === 'string' && value.sha !== '' && (value.type === undefined || value.type === 'file');
}

/** The file as sent (base64 content), or null when the service answers 404. A push needs only the `sha`. */
async function readStoredFile(token: string, owner: string, repo: string, path: string, withContent = true): Promise<StoredFile | null> {
  const reply = await send(token, contentsPath(owner, repo, path));
  if (reply.status === 404) return null;
  if (!reply.ok) throw await failure(reply, (r) => clientTexts.getFileFailed(r.statusText ?? ''));
  const file = await json(reply);
  if (!isFileRecord(file)) throw new GitHubRequestError(clientTexts.notAFile, reply.status);
  if (!withContent) return { content: '', sha: file.sha };
  // Above a size limit the service leaves `content` empty; the file's blob still holds it.
  if (file.encoding === 'none' && file.content === '' && typeof file.size === 'number' && file.size > 0) {
    return { content: await readBlob(token, owner, repo, file.sha), sha: file.sha };
  }
  if (typeof file.content !== 'string') throw new GitHubRequestError(clientTexts.notAFile, reply.status);
  return { content: file.content, sha: file.sha };
}

async function readBlob(token: string, owner: string, repo: string, sha: string): Promise<string> {
  const reply = await send(token, `/repos/${segment(owner)}/${segment(repo)}/git/blobs/${segment(sha)}`);
  if (!reply.ok) throw await failure(reply, (r) => clientTexts.getFileFailed(r.statusText ?? ''));
  const blob = await json(reply);
  if (!isMembers(blob) || typeof blob.content !== 'string') throw new GitHubRequestError(clientTexts.notAFile, reply.status);
  return blob.content;
}

export async function getFileContent(token: string, owner: string, repo: string, path: string): Promise<RepoFileContent | null> {
  const file = await readStoredFile(token, owner, repo, path);
  return file === null ? null : { content: decodeFileContent(file.content), sha: file.sha };
}

/** Never rejects for a request: every request failure comes back as `success` false. */
export async function pushBookmarksFile(token: string, owner: string, repo: string, bookmarks: readonly Bookmark[]): Promise<PushResult> {
  const content = encodeFileContent(bookmarksFileText(bookmarks));
  try {
    // The version is read right before the write: the last writer wins, nothing is merged.
    const current = await readStoredFile(token, owner, repo, BOOKMARKS_FILE_PATH, false);
    const body: Record<string, string> = { message: clientTexts.commitMessage(new Date().toISOString()), content };
    if (current !== null) body.sha = current.sha;
    const reply = await send(token, contentsPath(owner, repo, BOOKMARKS_FILE_PATH), { method: 'PUT', body });
    if (!reply.ok) throw await failure(reply, () => clientTexts.pushFailed);
    return { success: true, message: clientTexts.pushed };
  } catch (error) {
    return { success: false, message: (error instanceof Error && error.message) || clientTexts.pushFailed };
  }
}

/**
 * The file's bookmarks in file order, or null when the repository has no such file; `cuts`
 * counts the folders cut to the depth the library keeps.
 */
export async function pullBookmarksFile(token: string, owner: string, repo: string, cuts?: FolderDepthCuts): Promise<Bookmark[] | null> {
  const file = await readStoredFile(token, owner, repo, BOOKMARKS_FILE_PATH);
  if (file === null) return null;
  let text: string;
  try {
    text = decodeFileContent(file.content);
  } catch {
    throw new Error(clientTexts.parseFailed);
  }
  const bookmarks = readBookmarksFile(text, cuts);
  if (bookmarks === null) throw new Error(clientTexts.parseFailed);
  return bookmarks;
}
