'use strict';
// A static file server for build-web/ on 127.0.0.1, for a local browser and
// for the browser tests: node frontends/web/serve.js FOLDER [PORT] (0 picks
// a free port; the address is printed on the first line).
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let file = root;
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      file = path.join(root, decodeURIComponent(url.pathname));
      if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    } catch {
      file = root;  // a malformed address finds nothing
    }
    if (!file.startsWith(root + path.sep)) file = root;
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found\n');
        return;
      }
      const headers = { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store' };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        headers['Content-Encoding'] = 'gzip';
        data = zlib.gzipSync(data, { level: 9 });
      }
      response.writeHead(200, headers);
      response.end(data);
    });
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
