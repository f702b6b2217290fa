import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';

/**
 * An HTTP server on 127.0.0.1 (or another loopback address, `host`) at a free port; `handler` gets
 * each request once its body is read.
 */
export async function loopbackServer(handler, host = '127.0.0.1') {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push(req.url);
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => handler(req, res, body));
  });
  await new Promise((done) => server.listen(0, host, done));
  return {
    origin: `http://${host}:${server.address().port}`,
    /** The paths asked for, in order. */
    seen,
    close: () => new Promise((done) => server.close(done)),
  };
}

/** A TCP server on 127.0.0.1 that accepts every connection and never says a word. */
export async function silentServer() {
  const sockets = new Set();
  let accepted = 0;
  const server = createNetServer((socket) => {
    accepted++;
    sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((done) => server.listen({ port: 0, host: '127.0.0.1', backlog: 4096 }, done));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    /** How many connections came so far. */
    accepted: () => accepted,
    close: () =>
      new Promise((done) => {
        for (const socket of sockets) socket.destroy();
        server.close(done);
      }),
  };
}
