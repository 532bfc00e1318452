'use strict';
// The page as an app: Chromium finds it installable, it starts, loads and
// saves with the network gone once it has been loaded, a new version served
// is taken at the next start and not while the player edits, and the page
// works as before where no service worker runs. One browser for the file;
// each page is served on a port of its own, so each is an origin (and a
// service worker) of its own.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const support = require('./support');

// DRW00.MEK is listed first: weight +1, speed +5 by key, then saved.
const LoadChangeSave = ['key Space', 'key L', 'key Y', 'key Enter', 'key Y', 'key Right', 'key Down',
  'key CtrlRight', 'key S', 'key O'];
const SavedBytes = { 0: 101, 4: 8 };

// A file: copy of the page may read the files beside it only with this.
const chromium = support.browserForTests(test, 'app', ['--allow-file-access-from-files']);

const firstFrame = page => page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined);

// Until the page's service worker is active and has the page.
const keptByWorker = page => page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
  navigator.serviceWorker.controller.state === 'activated');

// A copy of build-web/'s files for the page, which a test may change.
function siteCopy(t) {
  const site = support.temporaryFolder('site');
  t.after(() => fs.rmSync(site, { recursive: true, force: true }));
  for (const name of fs.readdirSync(support.Site)) {
    const from = path.join(support.Site, name);
    if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(site, name));
  }
  return site;
}

async function loadChangeAndSave(page) {
  await firstFrame(page);
  await support.pickDemoFolder(page);
  await support.playOnPage(page, LoadChangeSave, {}, () => {});
  assert.deepStrictEqual(await support.pickedFolderFiles(page), support.demoFilesSavedWith(SavedBytes));
}

// The width and height a PNG says it has.
function pngSize(file) {
  const data = fs.readFileSync(file);
  return `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`;
}

test('Chromium can install the page, which then starts, loads and saves with the network gone', async t => {
  const opened = await chromium.open();
  t.after(opened.close);
  const { page, problems, server } = opened;
  await keptByWorker(page);
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors, []);
  const manifest = JSON.parse(fs.readFileSync(path.join(support.Site, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) assert.strictEqual(pngSize(path.join(support.Site, icon.src)), icon.sizes);

  await page.setOfflineMode(true);
  server.closeAllConnections();
  server.close();
  await page.reload();
  await loadChangeAndSave(page);
  assert.strictEqual(await page.evaluate(() => window.tonnagerEnded), undefined, 'still running');
  assert.deepStrictEqual(problems, []);
});

test('a new version served waits while the page runs an edit, and is taken at the next start', async t => {
  const site = siteCopy(t);
  const opened = await chromium.open(site);
  t.after(opened.close);
  const { page, problems } = opened;
  await keptByWorker(page);
  await page.evaluate(() => { window.startedOnce = true; });
  await firstFrame(page);
  await support.pickDemoFolder(page);
  await support.playOnPage(page, LoadChangeSave.slice(0, -2), {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - DRW00.MEK (changed)');

  // Version 2 on the server: another page.js, and so another worker.
  fs.appendFileSync(path.join(site, 'page.js'), '\nwindow.tonnagerBuild = 2;\n');
  const worker = path.join(site, 'service-worker.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/^const Version = '.*';$/m,
    "const Version = 'second';"));
  // The new worker installs and waits: it does not take the running page.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    for (let waited = 0; !registration.waiting; waited += 20) {
      if (waited > 10000) throw new Error('no new version waits');
      await new Promise(resolve => setTimeout(resolve, 20));
    }
  });
  assert.deepStrictEqual(await page.evaluate(() => [window.startedOnce, window.tonnagerBuild || 1]), [true, 1],
    'the running page is the one started');
  assert.match(await page.$eval('#status', element => element.textContent),
    /^A new version of Tonnager is ready: it starts the next time you open the page, once every Tonnager tab/);
  await support.playOnPage(page, LoadChangeSave.slice(-2), {}, () => {});
  assert.deepStrictEqual(await support.pickedFolderFiles(page), support.demoFilesSavedWith(SavedBytes));

  // The next start: the page closed and opened again.
  await page.close();
  const again = await chromium.browser.newPage();
  again.on('pageerror', error => problems.push(error.message));
  t.after(() => again.close());
  await again.goto(opened.address);
  await firstFrame(again);
  assert.strictEqual(await again.evaluate(() => window.tonnagerBuild), 2);
  const kept = await again.evaluate(async () => caches.keys());
  assert.deepStrictEqual(kept, ['tonnager-second'], 'only the new version kept');
  assert.deepStrictEqual(problems, []);
});

test('without a service worker the page works as before', async t => {
  const opened = await chromium.open(support.Site, '', page =>
    page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; }));
  t.after(opened.close);
  const { page, problems } = opened;
  await loadChangeAndSave(page);
  assert.strictEqual(await page.evaluate(async () => (await caches.keys()).length), 0, 'nothing kept');
  assert.deepStrictEqual(problems, []);
});

test('a copy of the page opened from a file starts the program and loads opened files', async t => {
  const steps = ['screen about'];
  const screens = support.headlessScreens(steps);
  const opened = await chromium.open(support.Site,
    `file://${path.join(support.Site, 'index.html')}`);
  t.after(opened.close);
  const { page, problems } = opened;
  await firstFrame(page);
  await support.playOnPage(page, steps, screens, (name, expected) => support.screenCheck(page, name, expected));
  await (await page.$('#files')).uploadFile(path.join(support.DemoVariants, 'TBR00.MEK'));
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('TBR00.MEK'));
  await support.playOnPage(page, ['key Space', 'key L', 'key Y', 'key Enter', 'key Y'], {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - TBR00.MEK');
  assert.strictEqual(await page.evaluate(() => navigator.serviceWorker.controller), null);
  assert.deepStrictEqual(problems, []);
});
