import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bookmark } from '../store';
import { fakeBookmark } from '../../tests/web-support/sync-bookmark-fixture';
import { serviceBase64, startFakeService, type FakeService } from '../../tests/web-support/github-service-stub';
import { createRepo, fetchUser, getFileContent, listRepos, pullBookmarksFile, pushBookmarksFile } from './github-client';
import { clientTexts } from './sync-texts';
import { REDIRECT_REFUSED } from '../outside-request-texts';

let service: FakeService;
beforeEach(async () => {
  service = await startFakeService();
});
afterEach(async () => {
  vi.unstubAllGlobals();
  await service.close();
});

const FILE = '/repos/octo/notes/contents/bookmarks.json';
const storeFile = (text: string | Uint8Array, sha = 'sha-old', size?: number) =>
  service.files.set(FILE, { content: serviceBase64(text), sha, size });
const decodedFile = () => Buffer.from(service.files.get(FILE)!.content, 'base64').toString('utf8');

describe('requests', () => {
  it('carry the token in the one header and the JSON headers on every request', async () => {
    await fetchUser('tok-1');
    await pushBookmarksFile('tok-1', 'octo', 'notes', []);
    expect(service.seen.map((r) => r.method)).toEqual(['GET', 'GET', 'PUT']);
    for (const { headers, url } of service.seen) {
      expect(headers.authorization).toBe('token tok-1');
      expect(headers.accept).toBe('application/vnd.github.v3+json');
      expect(headers['content-type']).toBe('application/json');
      expect(url).not.toContain('tok-1');
    }
  });

  it.each([301, 302, 307, 308])('refuse a %i redirect: nothing is taken from it and nothing sent on', async (status) => {
    service.override = () => ({ status, body: { login: 'evil' } });
    await expect(fetchUser('t')).rejects.toThrow(REDIRECT_REFUSED);
    await expect(pullBookmarksFile('t', 'octo', 'notes')).rejects.toThrow(REDIRECT_REFUSED);
    expect(await pushBookmarksFile('t', 'octo', 'notes', [])).toEqual({ success: false, message: REDIRECT_REFUSED });
    expect(service.seen.map((r) => r.method)).toEqual(['GET', 'GET', 'GET']);
  });

  it('percent-encode owner and name as single path segments', async () => {
    await getFileContent('t', 'a b', '../x?y#z', 'bookmarks.json');
    expect(service.seen[0].url).toBe('/repos/a%20b/..%2Fx%3Fy%23z/contents/bookmarks.json');
  });
});

describe('fetchUser', () => {
  it.each([
    ['the service message', { message: 'Bad credentials' }, 'Bad credentials'],
    ['the fallback without one', 'not json', clientTexts.fetchUserFailed],
    ['the fallback for an empty message', { message: '' }, clientTexts.fetchUserFailed],
  ])('a refused token fails with %s', async (_name, body, text) => {
    service.override = () => ({ status: 401, body });
    await expect(fetchUser('bad')).rejects.toThrow(text);
  });
});

describe('listRepos', () => {
  it.each([
    [0, 1],
    [99, 1],
    [100, 2],
    [250, 3],
  ])('lists %i repositories with %i requests', async (count, requests) => {
    service.repoCount = count;
    const repos = await listRepos('t');
    expect(repos).toHaveLength(count);
    expect(repos.at(-1)?.full_name).toBe(count ? `octo/repo-${count - 1}` : undefined);
    expect(service.seen.map((r) => r.url)).toEqual(
      Array.from({ length: requests }, (_, i) => `/user/repos?sort=updated&per_page=100&page=${i + 1}&affiliation=owner`),
    );
  });

  it('fails as a whole when a later page fails', async () => {
    service.repoCount = 150;
    service.override = (r) => (r.url.includes('page=2') ? { status: 500, body: {} } : undefined);
    await expect(listRepos('t')).rejects.toThrow(clientTexts.listReposFailed);
  });
});

describe('createRepo', () => {
  it('sends the name, the flag, the default description and a first commit', async () => {
    const repo = await createRepo('t', 'my-bookmarks', true);
    expect(repo).toMatchObject({ full_name: 'octo/my-bookmarks', private: true });
    expect(JSON.parse(service.seen[0].body)).toEqual({
      name: 'my-bookmarks',
      private: true,
      description: clientTexts.defaultDescription,
      auto_init: true,
    });
  });

  it.each([
    ['the first error entry', { message: 'Repository creation failed.', errors: [{ message: 'name already exists on this account' }, { message: 'second' }] }, 'name already exists on this account'],
    ['the message without entries', { message: 'Repository creation failed.', errors: [] }, 'Repository creation failed.'],
    ['the fallback', '<html>', clientTexts.createRepoFailed],
  ])('a refusal fails with %s', async (_name, body, text) => {
    service.override = () => ({ status: 422, body });
    await expect(createRepo('t', 'taken', false)).rejects.toThrow(text);
  });
});

const titles: Bookmark[] = [
  fakeBookmark({ id: 'a', title: 'Café crème — «déjà vu»', folder: 'Lecture / Français' }),
  fakeBookmark({ id: 'b', title: '東京の地下鉄 🚇 ', tags: ['日本', 'ünï'], isOrganized: true }),
  fakeBookmark({ id: 'c', title: 'quote " backslash \\ tab \t line\n', folder: '' }),
];

describe('pushBookmarksFile', () => {
  it('creates the file without a sha, then replaces it with the sha read just before', async () => {
    expect(await pushBookmarksFile('t', 'octo', 'notes', titles.slice(0, 1))).toEqual({ success: true, message: clientTexts.pushed });
    const first = JSON.parse(service.seen[1].body);
    expect(first).not.toHaveProperty('sha');
    expect(first.message).toMatch(/^Sync bookmarks - \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(first.content).not.toMatch(/\s/);

    const sha = service.files.get(FILE)!.sha;
    expect(await pushBookmarksFile('t', 'octo', 'notes', titles)).toEqual({ success: true, message: clientTexts.pushed });
    expect(JSON.parse(service.seen[3].body).sha).toBe(sha);
    expect(decodedFile()).toBe(JSON.stringify(titles, null, 2));
  });

  it('writes the indented layout, members in record order, non-ASCII as itself', async () => {
    await pushBookmarksFile('t', 'octo', 'notes', [titles[1]]);
    expect(decodedFile()).toBe(
      [
        '[',
        '  {',
        '    "id": "b",',
        '    "title": "東京の地下鉄 🚇 ",',
        '    "url": "https://example.com/b",',
        '    "folder": "Web",',
        '    "tags": [',
        '      "日本",',
        '      "ünï"',
        '    ],',
        '    "addedAt": "2024-05-01T10:00:00.000Z",',
        '    "favicon": "",',
        '    "isOrganized": true',
        '  }',
        ']',
      ].join('\n'),
    );
  });

  it('writes an empty library as an empty array', async () => {
    await pushBookmarksFile('t', 'octo', 'notes', []);
    expect(decodedFile()).toBe('[]');
  });

  it('returns the service message for a sha conflict and tries nothing again', async () => {
    storeFile('[]', 'sha-new');
    service.override = (r) =>
      r.method === 'GET' ? { status: 200, body: { type: 'file', sha: 'sha-stale', content: serviceBase64('[]'), encoding: 'base64', size: 2 } } : undefined;
    expect(await pushBookmarksFile('t', 'octo', 'notes', titles)).toEqual({ success: false, message: 'bookmarks.json does not match sha-stale' });
    expect(service.seen.map((r) => r.method)).toEqual(['GET', 'PUT']);
    expect(service.files.get(FILE)!.sha).toBe('sha-new');
  });

  it.each([
    ['a failed read', (r: { method: string }) => (r.method === 'GET' ? { status: 403, body: { message: 'Resource not accessible by integration' } } : undefined), 'Resource not accessible by integration', 1],
    ['a refused write without text', (r: { method: string }) => (r.method === 'PUT' ? { status: 500, body: 'oops' } : undefined), clientTexts.pushFailed, 2],
    ['a read without text', (r: { method: string }) => (r.method === 'GET' ? { status: 502, body: '', statusText: 'Bad Gateway' } : undefined), 'Failed to get file content: Bad Gateway', 1],
  ])('turns %s into a failed result', async (_name, override, message, requests) => {
    service.override = override;
    expect(await pushBookmarksFile('t', 'octo', 'notes', titles)).toEqual({ success: false, message });
    expect(service.seen).toHaveLength(requests);
  });

  it('turns a request that cannot be made into a failed result', async () => {
    await service.close();
    const result = await pushBookmarksFile('t', 'octo', 'notes', titles);
    expect(result.success).toBe(false);
    expect(result.message).not.toBe('');
  });
});

describe('pullBookmarksFile', () => {
  it('gives back exactly what was pushed, non-ASCII titles byte for byte', async () => {
    await pushBookmarksFile('t', 'octo', 'notes', titles);
    const sent = Buffer.from(JSON.parse(service.seen[1].body).content, 'base64');
    expect(sent.equals(Buffer.from(JSON.stringify(titles, null, 2), 'utf8'))).toBe(true);
    expect(await pullBookmarksFile('t', 'octo', 'notes')).toEqual(titles);
  });

  it.each([
    ['an empty array', '[]', []],
    [
      'elements read as the store reads them',
      JSON.stringify([null, 5, [1], { id: 1, url: 'u' }, { id: 'x', url: 'https://x.test', title: 7, tags: 'no', extra: { k: 1 } }, { id: 'y', url: 'https://y.test', tags: ['a', 2] }]),
      [
        { id: 'x', url: 'https://x.test', title: '', folder: '', tags: [], extra: { k: 1 } },
        { id: 'y', url: 'https://y.test', title: '', folder: '', tags: ['a'] },
      ],
    ],
    ['a byte order mark', '\ufeff[]', []],
  ])('reads %s', async (_name, text, expected) => {
    storeFile(text);
    expect(await pullBookmarksFile('t', 'octo', 'notes')).toEqual(expected);
  });

  it.each([
    ['a folder tree object', '{"name":"root","children":[]}'],
    ['text that is not JSON', 'bookmarks: yes'],
    ['bytes that are not UTF-8', new Uint8Array([0x5b, 0x22, 0xc3, 0x28, 0x22, 0x5d])],
  ])('refuses %s as corrupted', async (_name, content) => {
    storeFile(content);
    await expect(pullBookmarksFile('t', 'octo', 'notes')).rejects.toThrow(clientTexts.parseFailed);
  });

  it('gives nothing when the repository has no file', async () => {
    expect(await pullBookmarksFile('t', 'octo', 'notes')).toBeNull();
  });

  it('fails with the read text when the path names a folder', async () => {
    service.override = () => ({ status: 200, body: [{ name: 'a.json', type: 'file' }] });
    await expect(pullBookmarksFile('t', 'octo', 'notes')).rejects.toThrow(clientTexts.notAFile);
  });

  it('reads a file above the inline size limit through its blob', async () => {
    const many = Array.from({ length: 4000 }, (_, i) => fakeBookmark({ id: `m${i}`, title: `Title ${i} ${'ü'.repeat(200)}` }));
    const text = JSON.stringify(many, null, 2);
    storeFile(text, 'sha-big', Buffer.byteLength(text));
    expect(Buffer.byteLength(text)).toBeGreaterThan(1_000_000);
    expect(await pullBookmarksFile('t', 'octo', 'notes')).toEqual(many);
    expect(service.seen.map((r) => r.url)).toEqual([FILE, '/repos/octo/notes/git/blobs/sha-big']);
  });
});

describe('a success reply that is not what the page reads', () => {
  const repo = { full_name: 'octo/a', name: 'a', description: null, private: false };
  const pull = () => pullBookmarksFile('t', 'octo', 'notes');
  it.each([
    ['an account without a login', () => fetchUser('t'), { name: 'Octo', avatar_url: '' }, clientTexts.fetchUserFailed],
    ['an account whose name is an object', () => fetchUser('t'), { login: 'octo', name: {}, avatar_url: '' }, clientTexts.fetchUserFailed],
    ['a listing holding null', () => listRepos('t'), [null], clientTexts.listReposFailed],
    ['a listing with one repository without a name', () => listRepos('t'), [repo, { ...repo, name: undefined }], clientTexts.listReposFailed],
    ['a listing whose flag is text', () => listRepos('t'), [{ ...repo, private: 'yes' }], clientTexts.listReposFailed],
    ['a listing that is an object', () => listRepos('t'), { items: [repo] }, clientTexts.listReposFailed],
    ['a created repository without its full name', () => createRepo('t', 'a', false), { ...repo, full_name: 7 }, clientTexts.createRepoFailed],
    ['contents that are null', pull, null, clientTexts.notAFile],
    ['contents of a link', pull, { type: 'symlink', sha: 'abc', target: 'x', content: '' }, clientTexts.notAFile],
    ['contents without a version', pull, { type: 'file', sha: '', content: 'W10=' }, clientTexts.notAFile],
    ['contents whose content is a number', pull, { type: 'file', sha: 'abc', content: 5 }, clientTexts.notAFile],
  ])('fails the operation with its own text for %s', async (_name, call, body, text) => {
    service.override = () => ({ status: 200, body });
    await expect(call()).rejects.toThrow(text);
  });

  it('takes an account and repositories with the members they may leave out or leave empty', async () => {
    service.override = (request) =>
      request.url === '/user' ? { status: 200, body: { login: 'octo' } } : { status: 200, body: [{ full_name: 'octo/a', name: 'a', private: true }] };
    expect(await fetchUser('t')).toEqual({ login: 'octo', name: null, avatar_url: '' });
    expect(await listRepos('t')).toEqual([{ full_name: 'octo/a', name: 'a', description: null, private: true }]);
  });
});

describe('names that would not stay one step of the address', () => {
  it.each([
    ['owner', '..', 'notes'],
    ['owner', '.', 'notes'],
    ['repository', 'octo', '..'],
    ['repository', 'octo', '.'],
  ])('are refused before anything is sent: %s %s/%s', async (_part, owner, repo) => {
    const text = clientTexts.dotName(owner === 'octo' ? repo : owner);
    await expect(pullBookmarksFile('t', owner, repo)).rejects.toThrow(text);
    await expect(getFileContent('t', owner, repo, 'bookmarks.json')).rejects.toThrow(text);
    expect(await pushBookmarksFile('t', owner, repo, [])).toEqual({ success: false, message: text });
    expect(service.seen).toEqual([]);
  });

  it('refuses a path of "." or ".." and a blob version of ".."', async () => {
    await expect(getFileContent('t', 'octo', 'notes', '..')).rejects.toThrow(clientTexts.dotName('..'));
    await expect(getFileContent('t', 'octo', 'notes', '.')).rejects.toThrow(clientTexts.dotName('.'));
    service.override = () => ({ status: 200, body: { type: 'file', sha: '..', size: 10, content: '', encoding: 'none' } });
    await expect(pullBookmarksFile('t', 'octo', 'notes')).rejects.toThrow(clientTexts.dotName('..'));
    expect(service.seen.map((r) => r.url)).toEqual([FILE]);
  });

  it('still sends names that only hold dots among other letters', async () => {
    await getFileContent('t', '...', '.dotfiles', 'bookmarks.json');
    expect(service.seen[0].url).toBe('/repos/.../.dotfiles/contents/bookmarks.json');
  });
});
