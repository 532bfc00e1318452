'use strict';
// The page's server: every request answered (400 malformed, 405 another
// method, 404 nothing there, 5xx when the host fails), only regular files
// inside its folder served, links followed, names swapped while they are
// served, large files streamed while others are answered, and the server
// still answering after all of it. The requests go out as raw bytes, so
// that no client tidies them first; all of it on 127.0.0.1.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn, spawnSync } = require('child_process');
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
  const made = spawnSync('mkfifo', [path.join(site, 'pipe.js')]);
  assert.strictEqual(made.status, 0, `mkfifo: ${made.stderr}`);
  return { top, site };
}

async function serveSite(t) {
  const { top, site } = makeSite();
  const server = await serve(site, 0);
  t.after(() => {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  });
  return { top, site, port: server.address().port };
}

// One raw request; the status code and the body of the answer, which must
// come within timeoutMs.
function rawRequest(port, text, timeoutMs = 5000) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    socket.setTimeout(timeoutMs, () => {
      socket.destroy();
      reject(new Error(`no answer within ${timeoutMs} ms to ${text.split('\r\n')[0]}`));
    });
    const chunks = [];
    socket.on('data', chunk => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => {
      const whole = Buffer.concat(chunks);
      const answer = whole.toString('latin1');
      const status = Number((/^HTTP\/1\.1 (\d{3})/.exec(answer) || [])[1]);
      const end = answer.indexOf('\r\n\r\n');
      const head = answer.slice(0, end);
      let raw = whole.subarray(end + 4);
      if (/\r\nTransfer-Encoding: chunked/i.test(head)) raw = unchunk(raw);
      resolve({ status, body: raw.toString('latin1'), head, raw });
    });
  });
}

const requestText = (target, method = 'GET', extra = '') =>
  `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`;
const get = (port, target, method = 'GET', timeoutMs = 5000) =>
  rawRequest(port, requestText(target, method), timeoutMs);

test('the server answers every request and serves only what lies inside its folder', async t => {
  const { port } = await serveSite(t);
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
    ['GET', '/pipe.js', 404],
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

// A process of its own that swaps name, again and again until it is ended,
// between the entries of the folder kinds: each round moves the one in
// place back and the next one in.
function startSwapping(kinds, name) {
  const swapper = spawn(process.execPath, ['-e', `
    const fs = require('fs');
    const [kinds, name] = process.argv.slice(1);
    const entries = fs.readdirSync(kinds).map(entry => kinds + '/' + entry);
    process.stdout.write('ready\\n');
    for (let round = 0; ; ++round) {
      const entry = entries[round % entries.length];
      fs.renameSync(entry, name);
      fs.renameSync(name, entry);
    }`, kinds, name], { stdio: ['ignore', 'pipe', 'inherit'] });
  const ready = new Promise((resolve, reject) => {
    swapper.stdout.once('data', resolve);
    swapper.once('exit', code => reject(new Error(`the swapper ended with ${code}`)));
  });
  return { ready, stop: () => swapper.kill('SIGKILL') };
}

// [what is swapped, the name asked for, the name swapped (its first part),
// how to make in folder kinds what takes turns with the file or folder]
const Swaps = [
  ['a file with a link to a file outside the folder', '/swapped.js', (kinds, top) => {
    fs.writeFileSync(path.join(kinds, 'file'), 'inside\n');
    fs.symlinkSync(path.join(top, 'outside', 'secret.txt'), path.join(kinds, 'link'));
  }],
  ['a file with a pipe no one writes to', '/swapped.js', kinds => {
    fs.writeFileSync(path.join(kinds, 'file'), 'inside\n');
    spawnSync('mkfifo', [path.join(kinds, 'pipe')]);
  }],
  ['a folder on the way with a link to a folder outside', '/swapped.js/file.js', (kinds, top) => {
    fs.mkdirSync(path.join(kinds, 'folder'));
    fs.writeFileSync(path.join(kinds, 'folder', 'file.js'), 'inside\n');
    fs.writeFileSync(path.join(top, 'outside', 'file.js'), 'secret\n');
    fs.symlinkSync(path.join(top, 'outside'), path.join(kinds, 'link'));
  }],
];

for (const [what, target, make] of Swaps) {
  test(`${what}, swapped while asked for, serves only what is inside and answers every request`, async t => {
    const { top, site, port } = await serveSite(t);
    const kinds = path.join(top, 'kinds');
    fs.mkdirSync(kinds);
    make(kinds, top);
    const swapper = startSwapping(kinds, path.join(site, 'swapped.js'));
    t.after(swapper.stop);
    await swapper.ready;
    const seen = new Map();
    // Four clients at a time, as many as node has threads for files.
    const client = async () => {
      for (let i = 0; i < 200; ++i) {
        const { status, body } = await get(port, target, 'GET', 2000);
        const key = `${status} ${JSON.stringify(body)}`;
        seen.set(key, (seen.get(key) || 0) + 1);
      }
    };
    await Promise.all([client(), client(), client(), client()]);
    swapper.stop();
    const answers = JSON.stringify([...seen]);
    assert.ok([...seen.keys()].every(key => key === '200 "inside\\n"' || key.startsWith('404 ')), answers);
    assert.ok(seen.has('200 "inside\\n"'), `what is inside is served: ${answers}`);
    assert.strictEqual((await get(port, '/index.html', 'GET', 1000)).status, 200, 'still answering');
  });
}

// A request whose answer starts and then waits for the client to read:
// resolves with the head once it has come, the socket paused after it.
function startedRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    let received = Buffer.alloc(0);
    const onData = chunk => {
      received = Buffer.concat([received, chunk]);
      const end = received.indexOf('\r\n\r\n');
      if (end < 0) return;
      socket.off('data', onData);
      socket.pause();
      resolve({ socket, head: received.subarray(0, end).toString('latin1'), bodyBytes: received.length - end - 4 });
    };
    socket.on('data', onData);
    socket.on('error', reject);
  });
}

// The rest of a started answer; its body's length in all.
function readToEnd(started) {
  return new Promise((resolve, reject) => {
    let bytes = started.bodyBytes;
    started.socket.on('data', chunk => { bytes += chunk.length; });
    started.socket.on('error', reject);
    started.socket.on('close', () => resolve(bytes));
    started.socket.resume();
  });
}

// The server as a process of its own, as scripts/web.sh --serve runs it,
// with at most limitKb of memory (address space); its port.
async function serverProcess(t, site, limitKb) {
  const script = path.resolve(__dirname, '../../../frontends/web/serve.js');
  const server = spawn('sh', ['-c', `ulimit -v ${limitKb} && exec "$0" "$1" "$2" 0`, process.execPath, script, site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => server.kill('SIGKILL'));
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', data => resolve(String(data)));
    server.once('exit', code => reject(new Error(`the server ended with ${code}`)));
  });
  return Number(/:(\d+)\//.exec(address)[1]);
}

test('a large file is streamed as it is, uncompressed, in little memory, while others are answered at once',
  async t => {
  const { site } = await serveSite(t);
  // 300 MB of a compressible type, made sparse so that it costs no disk;
  // four of them asked for at once are more than the server's memory.
  const Size = 300 * 1024 * 1024;
  fs.closeSync(fs.openSync(path.join(site, 'large.wasm'), 'w'));
  fs.truncateSync(path.join(site, 'large.wasm'), Size);
  const port = await serverProcess(t, site, 1500 * 1024);
  const asked = requestText('/large.wasm', 'GET', 'Accept-Encoding: gzip, deflate\r\n');
  const large = await Promise.all([1, 2, 3, 4].map(() => startedRequest(port, asked)));
  t.after(() => large.forEach(started => started.socket.destroy()));
  for (const { head } of large) {
    assert.match(head, /^HTTP\/1\.1 200 /);
    assert.match(head, new RegExp(`\r\nContent-Length: ${Size}\r\n`, 'i'));
    assert.doesNotMatch(head, /Content-Encoding/i);
  }
  // While four large answers wait on their clients, others come at once.
  for (const target of ['/index.html', '/sub/page.js', '/missing.html']) {
    await get(port, target, 'GET', 1000);
  }
  assert.strictEqual(await readToEnd(large[0]), Size, 'the whole file');
  assert.strictEqual((await get(port, '/index.html', 'GET', 1000)).body, '<p>index</p>\n');
});

test('what pays to compress is sent compressed; what does not is sent as it is', async t => {
  const { site, port } = await serveSite(t);
  const picture = Buffer.from('\x89PNG\r\n\x1a\n not really a picture, but named as one');
  fs.writeFileSync(path.join(site, 'picture.png'), picture);
  const gzip = 'Accept-Encoding: gzip\r\n';
  // [target, method, the request's headers, compressed, the body unpacked]
  const cases = [
    ['/index.html', 'GET', gzip, true, '<p>index</p>\n'],
    ['/index.html', 'GET', '', false, '<p>index</p>\n'],
    ['/index.html', 'HEAD', gzip, true, ''],
    ['/picture.png', 'GET', gzip, false, picture.toString('latin1')],
  ];
  for (const [target, method, headers, compressed, expected] of cases) {
    const { head, raw } = await rawRequest(port, requestText(target, method, headers));
    const label = `${method} ${target} ${headers.trim()}`;
    assert.strictEqual(/\r\nContent-Encoding: gzip/i.test(head), compressed, label);
    const unpacked = compressed && method === 'GET' ? zlib.gunzipSync(raw) : raw;
    assert.strictEqual(unpacked.toString('latin1'), expected, label);
  }
});

// The body of a chunked answer.
function unchunk(data) {
  const parts = [];
  let at = 0;
  for (;;) {
    const end = data.indexOf('\r\n', at);
    const length = parseInt(data.toString('latin1', at, end), 16);
    if (!length) return Buffer.concat(parts);
    parts.push(data.subarray(end + 2, end + 2 + length));
    at = end + 2 + length + 2;
  }
}

// [which call fails, with which error, the status]. The calls are the ones
// the server makes for each file: open, then reads on what it opened.
const HostFailures = [
  ['open', 'ENOMEM', 503],
  ['open', 'EMFILE', 503],
  ['open', 'EACCES', 403],
  ['open', 'EIO', 500],
  ['read', 'ENOMEM', 503],
  ['read', 'EIO', 500],
  ['stat', 'EOVERFLOW', 500],
];

test('a file the host fails to open or read is a server error, not a file that is not there', async t => {
  const { site, port } = await serveSite(t);
  const handlePrototype = Object.getPrototypeOf(await fs.promises.open(path.join(site, 'index.html')));
  const original = { open: fs.promises.open, read: handlePrototype.read, stat: handlePrototype.stat };
  const restore = () => {
    fs.promises.open = original.open;
    handlePrototype.read = original.read;
    handlePrototype.stat = original.stat;
  };
  t.after(restore);
  for (const [call, code, status] of HostFailures) {
    const fail = async () => { throw Object.assign(new Error(`${call} failed`), { code }); };
    if (call === 'open') fs.promises.open = fail;
    else handlePrototype[call] = fail;
    const answer = await get(port, '/index.html');
    restore();
    assert.strictEqual(answer.status, status, `${call} ${code}`);
    assert.ok(!answer.body.includes('index'), `${call} ${code}: ${answer.body}`);
    assert.strictEqual((await get(port, '/index.html')).status, 200, `${call} ${code}: then answering again`);
  }
});
