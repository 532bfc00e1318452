'use strict';
// A static file server for build-web/ on 127.0.0.1, for a local browser and
// for the browser tests: node frontends/web/serve.js FOLDER [PORT] (0 picks a
// free port; the address is printed on the first line). It serves only
// regular files that lie inside the folder once every link is followed,
// answers every request (400 malformed, 405 a method other than GET or
// HEAD, 404 nothing there) and goes on whatever a request holds.
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

const Reasons = { 400: 'bad request', 404: 'not found', 405: 'method not allowed', 500: 'server error' };

class Refusal extends Error {
  constructor(status) {
    super(Reasons[status]);
    this.status = status;
  }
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

// The real path of a regular file inside root for name; a Refusal else.
async function fileFor(root, name) {
  const asked = path.join(root, name);
  if (!isInside(root, asked)) throw new Refusal(404);
  let real;
  try {
    real = await fs.promises.realpath(asked);
  } catch {
    throw new Refusal(404);
  }
  if (!isInside(root, real)) throw new Refusal(404);
  const status = await fs.promises.stat(real).catch(() => null);
  if (!status || !status.isFile()) throw new Refusal(404);
  return real;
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
  answer(response, status, headers, request.method === 'HEAD' ? undefined : `${Reasons[status]}\n`);
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') throw new Refusal(405);
  const file = await fileFor(root, requestedName(request));
  let data = await fs.promises.readFile(file).catch(() => { throw new Refusal(404); });
  const headers = { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                    'Cache-Control': 'no-store' };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    headers['Content-Encoding'] = 'gzip';
    data = zlib.gzipSync(data, { level: 9 });
  }
  headers['Content-Length'] = data.length;
  answer(response, 200, headers, request.method === 'HEAD' ? undefined : data);
}

function serve(folder, port = 0) {
  const root = fs.realpathSync(path.resolve(folder));
  const server = http.createServer((request, response) => {
    handle(root, request, response).catch(error => {
      refuse(request, response, error instanceof Refusal ? error.status : 500);
    });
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
