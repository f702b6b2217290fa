import { createServer } from 'node:http';

/** An HTTP server on 127.0.0.1 at a free port; `handler` gets each request once its body is read. */
export async function loopbackServer(handler) {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push(req.url);
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => handler(req, res, body));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    /** The paths asked for, in order. */
    seen,
    close: () => new Promise((done) => server.close(done)),
  };
}
