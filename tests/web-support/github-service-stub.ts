/// <reference types="node" />
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import { vi } from 'vitest';
import { GITHUB_API_BASE } from '../../web/service-addresses';

// A loopback stand-in for the code-hosting API, for the client's tests. Requests to the real
// base address are routed to it; it keeps repositories and files in memory.

export interface SeenRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

export interface StoredFile {
  content: string; // base64, as the service sends it
  sha: string;
  size?: number;
}

type Reply = { status: number; body?: unknown; statusText?: string };

export interface FakeService {
  origin: string;
  seen: SeenRequest[];
  repoCount: number;
  files: Map<string, StoredFile>;
  /** Answers a request before the usual handling when it returns a reply. */
  override?: (request: SeenRequest) => Reply | undefined;
  close(): Promise<void>;
}

let shas = 0;

/** base64 broken into lines of 60, as the service sends file contents. */
export function serviceBase64(bytes: Uint8Array | string): string {
  const text = Buffer.from(bytes).toString('base64');
  return (text.match(/.{1,60}/g) ?? []).join('\n') + '\n';
}

export async function startFakeService(): Promise<FakeService> {
  const service: FakeService = { origin: '', seen: [], repoCount: 0, files: new Map(), close: async () => {} };
  const server: Server = createServer((req, res) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      const request = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body };
      service.seen.push(request);
      const reply = service.override?.(request) ?? answer(service, request);
      res.statusCode = reply.status;
      if (reply.statusText !== undefined) res.statusMessage = reply.statusText;
      res.setHeader('Content-Type', 'application/json');
      res.end(typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body ?? null));
    });
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('no address');
  service.origin = `http://127.0.0.1:${address.port}`;
  service.close = () => new Promise<void>((done) => server.close(() => done()));
  const realFetch = globalThis.fetch;
  vi.stubGlobal('fetch', (input: string, init?: RequestInit) => {
    if (!input.startsWith(GITHUB_API_BASE + '/')) throw new Error(`request to an unexpected address: ${input}`);
    return realFetch(service.origin + input.slice(GITHUB_API_BASE.length), init);
  });
  return service;
}

function answer(service: FakeService, request: SeenRequest): Reply {
  const url = new URL(request.url, 'http://x');
  if (request.method === 'GET' && url.pathname === '/user') return { status: 200, body: { login: 'octo', name: 'Octo Cat', avatar_url: 'https://avatars.example/u/1' } };
  if (request.method === 'GET' && url.pathname === '/user/repos') {
    const page = Number(url.searchParams.get('page'));
    const per = Number(url.searchParams.get('per_page'));
    const from = (page - 1) * per;
    const count = Math.max(0, Math.min(per, service.repoCount - from));
    return { status: 200, body: Array.from({ length: count }, (_, i) => repo(`repo-${from + i}`)) };
  }
  if (request.method === 'POST' && url.pathname === '/user/repos') {
    const { name, private: isPrivate, description } = JSON.parse(request.body);
    return { status: 201, body: { ...repo(name), private: isPrivate, description } };
  }
  const blob = /^\/repos\/[^/]+\/[^/]+\/git\/blobs\/(.+)$/.exec(url.pathname);
  if (blob) {
    const file = [...service.files.values()].find((f) => f.sha === blob[1]);
    return file ? { status: 200, body: { sha: file.sha, content: file.content, encoding: 'base64' } } : { status: 404, body: { message: 'Not Found' } };
  }
  const contents = /^\/repos\/[^/]+\/[^/]+\/contents\/.+$/.exec(url.pathname);
  if (contents) {
    const key = decodeURIComponent(url.pathname);
    const file = service.files.get(key);
    if (request.method === 'GET') {
      if (!file) return { status: 404, body: { message: 'Not Found' } };
      const large = (file.size ?? 0) > 1_000_000;
      return { status: 200, body: { type: 'file', sha: file.sha, size: file.size ?? 0, content: large ? '' : file.content, encoding: large ? 'none' : 'base64' } };
    }
    if (request.method === 'PUT') {
      const { content, sha } = JSON.parse(request.body);
      if (file && sha !== file.sha) return { status: 409, body: { message: `bookmarks.json does not match ${sha ?? 'nothing'}` } };
      if (!file && sha !== undefined) return { status: 422, body: { message: 'sha given for a file that does not exist' } };
      service.files.set(key, { content, sha: `sha-${++shas}` });
      return { status: file ? 200 : 201, body: { content: { sha: `sha-${shas}` } } };
    }
  }
  return { status: 404, body: { message: 'Not Found' } };
}

function repo(name: string) {
  return { full_name: `octo/${name}`, name, description: null, private: false, id: 1 };
}
