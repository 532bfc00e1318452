'use strict';
// A static file server for build-web/ on 127.0.0.1, for a local browser and
// for the browser tests: node frontends/web/serve.js FOLDER [PORT] (0 picks a
// free port; the address is printed on the first line). It serves only
// regular files that lie inside the folder once every link is followed,
// answers every request (400 malformed, 403 unreadable, 404 nothing there,
// 405 a method other than GET or HEAD, 500 or 503 when the host fails) and
// goes on whatever a request holds.
//
// Each file is opened once, without following a link at the last step and
// without waiting on a pipe, and what was opened is checked and read: its
// kind (a regular file) and where it really is (inside the folder), so that
// a name swapped for a link, a pipe or another file meanwhile is caught on
// the descriptor itself (its place read from /proc/self/fd, so on Linux).
// Files are streamed in chunks, never held whole, and compressed only up to
// a bounded size and only where compressing pays, so that no request keeps
// another waiting.
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Content type, and whether gzip pays for it.
const Types = {
  '.html': ['text/html; charset=utf-8', true],
  '.js': ['text/javascript; charset=utf-8', true],
  '.wasm': ['application/wasm', true],
  '.webmanifest': ['application/manifest+json', true],
  '.json': ['application/json', true],
  '.png': ['image/png', false],
};
const OtherType = ['application/octet-stream', false];

const ChunkBytes = 256 * 1024;
const MostCompressedBytes = 16 * 1024 * 1024;

const Reasons = { 400: 'bad request', 403: 'forbidden', 404: 'not found', 405: 'method not allowed',
  500: 'server error', 503: 'server busy' };

class Refusal extends Error {
  constructor(status) {
    super(Reasons[status]);
    this.status = status;
  }
}

// What a failed call of the host means for the request: nothing there is a
// 404, a refusal a 403, a shortage of memory or descriptors a 503 and any
// other failure a 500.
const NothingThere = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'EISDIR', 'ENAMETOOLONG', 'ENXIO']);
const Shortage = new Set(['ENOMEM', 'EMFILE', 'ENFILE', 'EAGAIN', 'ENOBUFS']);
function statusOf(error) {
  if (error instanceof Refusal) return error.status;
  const code = error && error.code;
  if (NothingThere.has(code)) return 404;
  if (code === 'EACCES' || code === 'EPERM') return 403;
  if (Shortage.has(code)) return 503;
  return 500;
}

// The name below the folder that the request's address asks for.
function requestedName(request) {
  if (!request.url.startsWith('/')) throw new Refusal(400);
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    throw new Refusal(400);
  }
  if (name.includes('\0')) throw new Refusal(400);
  return name.endsWith('/') ? `${name}index.html` : name;
}

function isInside(folder, file) {
  const relative = path.relative(folder, file);
  return relative !== '' && relative !== '..' && !relative.startsWith(`..${path.sep}`) && !path.isAbsolute(relative);
}

const OpenFlags = fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK |
  (fs.constants.O_NOCTTY || 0);

// The opened file for name, checked on its descriptor: a regular file whose
// real place is inside root. The caller closes it.
async function openedFile(root, name) {
  const asked = path.join(root, name);
  if (!isInside(root, asked)) throw new Refusal(404);
  // Links are followed to find the name to open; the open itself follows
  // none, and the check below is of what it opened.
  const real = await fs.promises.realpath(asked);
  if (!isInside(root, real)) throw new Refusal(404);
  const handle = await fs.promises.open(real, OpenFlags);
  try {
    const status = await handle.stat();
    if (!status.isFile()) throw new Refusal(404);
    const opened = await fs.promises.readlink(`/proc/self/fd/${handle.fd}`);
    if (!isInside(root, opened)) throw new Refusal(404);
    return { handle, size: status.size, type: Types[path.extname(real)] || OtherType };
  } catch (error) {
    await handle.close();
    throw error;
  }
}

async function readChunk(handle, position, size) {
  const buffer = Buffer.allocUnsafe(Math.min(ChunkBytes, size - position));
  const { bytesRead } = await handle.read(buffer, 0, buffer.length, position);
  return buffer.subarray(0, bytesRead);
}

// Writes chunk, then waits until the output takes more or the client has
// gone.
function put(output, response, chunk) {
  if (output.write(chunk)) return Promise.resolve();
  return new Promise(resolve => {
    const done = () => {
      output.off('drain', done);
      response.off('close', done);
      resolve();
    };
    output.on('drain', done);
    response.on('close', done);
  });
}

// The rest of the file after first, into output, as fast as the client
// takes it. A file that shrank meanwhile ends the connection, so that the
// client does not take a short body for the whole.
async function stream(handle, size, first, output, response) {
  let position = first.length;
  let chunk = first;
  for (;;) {
    if (response.destroyed) return;
    await put(output, response, chunk);
    if (position >= size) break;
    chunk = await readChunk(handle, position, size);
    if (chunk.length === 0) throw new Error('the file shrank while it was sent');
    position += chunk.length;
  }
  if (output !== response) output.end();
  else response.end();
}

function answer(response, status, headers, body) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, headers);
  response.end(body);
}

function refuse(request, response, status) {
  const headers = { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' };
  if (status === 405) headers.Allow = 'GET, HEAD';
  if (status === 503) headers['Retry-After'] = '1';
  answer(response, status, headers, request.method === 'HEAD' ? undefined : `${Reasons[status]}\n`);
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') throw new Refusal(405);
  const file = await openedFile(root, requestedName(request));
  try {
    // The first chunk is read before the answer starts, so that a file that
    // cannot be read gets its status.
    const first = await readChunk(file.handle, 0, file.size);
    const [contentType, compressible] = file.type;
    const headers = { 'Content-Type': contentType, 'Cache-Control': 'no-store', Vary: 'Accept-Encoding' };
    const gzip = compressible && file.size <= MostCompressedBytes &&
      /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    if (gzip) headers['Content-Encoding'] = 'gzip';
    else headers['Content-Length'] = file.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    let output = response;
    if (gzip) {
      output = zlib.createGzip({ level: 9 });
      output.on('error', () => response.destroy());
      output.pipe(response);
    }
    await stream(file.handle, file.size, first, output, response);
  } finally {
    await file.handle.close();
  }
}

function serve(folder, port = 0) {
  const root = fs.realpathSync(path.resolve(folder));
  const server = http.createServer((request, response) => {
    handle(root, request, response).catch(error => refuse(request, response, statusOf(error)));
  });
  // A request that is not even HTTP gets its 400 from here.
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    else socket.destroy();
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const [folder = 'build-web', port = '8080'] = process.argv.slice(2);
  serve(folder, Number(port)).then(server => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  });
}
