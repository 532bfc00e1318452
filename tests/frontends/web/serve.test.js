'use strict';
// The page's server: every request answered (400 malformed, 405 another
// method, 404 nothing there), only regular files inside its folder served,
// links followed, and the server still answering after all of it. The
// requests go out as raw bytes, so that no client tidies them first.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { serve } = require('../../../frontends/web/serve.js');

function makeSite() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'tonnager-serve-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.mkdirSync(path.join(top, 'outside'));
  fs.writeFileSync(path.join(site, 'index.html'), '<p>index</p>\n');
  fs.writeFileSync(path.join(site, 'sub', 'page.js'), 'page\n');
  fs.writeFileSync(path.join(top, 'outside', 'secret.txt'), 'secret\n');
  fs.symlinkSync(path.join(top, 'outside', 'secret.txt'), path.join(site, 'inlink.txt'));
  fs.symlinkSync(path.join(top, 'outside'), path.join(site, 'away'));
  fs.symlinkSync('sub/page.js', path.join(site, 'near.js'));
  fs.symlinkSync('nowhere', path.join(site, 'dangling.js'));
  return { top, site };
}

// One raw request; the status code and the body of the answer.
function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    const chunks = [];
    socket.on('data', chunk => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => {
      const answer = Buffer.concat(chunks).toString('latin1');
      const status = Number((/^HTTP\/1\.1 (\d{3})/.exec(answer) || [])[1]);
      const body = answer.slice(answer.indexOf('\r\n\r\n') + 4);
      resolve({ status, body, head: answer.slice(0, answer.indexOf('\r\n\r\n')) });
    });
  });
}

const get = (port, target, method = 'GET') =>
  rawRequest(port, `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

test('the server answers every request and serves only what lies inside its folder', async t => {
  const { top, site } = makeSite();
  const server = await serve(site, 0);
  t.after(() => {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  });
  const { port } = server.address();
  const cases = [
    ['GET', '/', 200, '<p>index</p>\n'],
    ['GET', '/index.html', 200, '<p>index</p>\n'],
    ['HEAD', '/index.html', 200, ''],
    ['GET', '/sub/page.js', 200, 'page\n'],
    ['GET', '/near.js', 200, 'page\n'],
    ['GET', '/%00', 400],
    ['GET', '/index.html%00', 400],
    ['GET', '/%E0%A4%A', 400],
    ['GET', 'index.html', 400],
    ['GET', '/inlink.txt', 404],
    ['GET', '/away/secret.txt', 404],
    ['GET', '/../outside/secret.txt', 404],
    ['GET', '/%2e%2e/outside/secret.txt', 404],
    ['GET', '/sub', 404],
    ['GET', '/dangling.js', 404],
    ['GET', '/missing.html', 404],
    ['POST', '/index.html', 405],
    ['PUT', '/index.html', 405],
    ['DELETE', '/index.html', 405],
    ['OPTIONS', '*', 405],
  ];
  for (const [method, target, status, body] of cases) {
    const answer = await get(port, target, method);
    assert.strictEqual(answer.status, status, `${method} ${target}`);
    if (body !== undefined) assert.strictEqual(answer.body, body, `${method} ${target}`);
    assert.ok(!answer.body.includes('secret'), `${method} ${target}`);
    if (status === 405) assert.match(answer.head, /\r\nAllow: GET, HEAD/i);
  }
  const garbage = await rawRequest(port, 'this is no request at all\r\n\r\n');
  assert.strictEqual(garbage.status, 400);
  assert.strictEqual((await get(port, '/index.html')).status, 200, 'still answering');
});
