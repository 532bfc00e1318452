'use strict';
// Saves that cannot reach the file or find it changed since the load, on a
// picked folder, saves into a file another program writes meanwhile, and
// the file-input path of browsers without a folder picker.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const support = require('./support');

const chromium = support.browserForTests(test, 'files');

const Load = ['screen about', 'key Space', 'wait 1', 'key L', 'key Y', 'key Enter', 'key Y', 'key Right'];
const SaveAndQuit = ['key S', 'screen save', 'key O', 'key Q', 'key Y', 'key Space'];

// The line of the save error window that gives the reason, and the two
// of a reason in two lines ("has changed on disk since it / was loaded.").
const ReasonLine = { x1: 0, y1: 232, x2: 639, y2: 239 };
const ReasonLines = { x1: 0, y1: 232, x2: 639, y2: 247 };

// Runs in the page: another program writes bytes { offset: value } into
// DRW00.MEK of the picked folder, through a writable of its own.
async function otherProgramWrites(bytes) {
  const root = await navigator.storage.getDirectory();
  const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
  const writable = await (await mek.getFileHandle('DRW00.MEK')).createWritable({ keepExistingData: true });
  for (const [offset, value] of Object.entries(bytes)) {
    await writable.write({ type: 'write', position: Number(offset), data: new Uint8Array([value]) });
  }
  await writable.close();
}

// The picked folder's files with DRW00.MEK changed by edit(bytes).
const withDrw00 = edit => files => files.map(([name, bytes]) => [name, name === 'DRW00.MEK' ? edit([...bytes]) : bytes]);
const setBytes = changes => bytes => {
  for (const [offset, value] of Object.entries(changes)) bytes[offset] = value;
  return bytes;
};

// On the page the file goes or the permission is refused after the load;
// for the headless run the file is read-only, which the program reports in
// the same window ("is read-only."; a vanished file "could not be found.").
const Refusals = [
  ['the file vanished', async () => {
    const root = await navigator.storage.getDirectory();
    const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
    await mek.removeEntry('DRW00.MEK');
  }, files => files.filter(([name]) => name !== 'DRW00.MEK'), [ReasonLine]],
  ['writing is refused', () => {
    FileSystemHandle.prototype.queryPermission = async () => 'prompt';
    FileSystemHandle.prototype.requestPermission = async () => 'denied';
  }, files => files, []],
  // The browser knows no inode: the size and the time of last change tell
  // these from the file loaded.
  ['another program changed a byte outside the six', `(${otherProgramWrites})({ 200: 90 })`,
    withDrw00(setBytes({ 200: 90 })), [ReasonLines]],
  ['the file was deleted and made again', async () => {
    const root = await navigator.storage.getDirectory();
    const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
    const bytes = await (await (await mek.getFileHandle('DRW00.MEK')).getFile()).arrayBuffer();
    await mek.removeEntry('DRW00.MEK');
    await new Promise(resolve => setTimeout(resolve, 20));
    const writable = await (await mek.getFileHandle('DRW00.MEK', { create: true })).createWritable();
    await writable.write(bytes);
    await writable.close();
  }, files => files, [ReasonLines]],
  ['the file was cut short', async () => {
    const root = await navigator.storage.getDirectory();
    const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
    const writable = await (await mek.getFileHandle('DRW00.MEK')).createWritable({ keepExistingData: true });
    await writable.truncate(100);
    await writable.close();
  }, withDrw00(bytes => bytes.slice(0, 100)), [ReasonLines]],
];

for (const [what, refuse, leftOver, otherReason] of Refusals) {
  test(`a save when ${what} shows the program's error window and writes nothing`, async t => {
    const screens = support.headlessScreens([...Load, ...SaveAndQuit], folder => {
      fs.chmodSync(path.join(folder, 'MECH2', 'MEK', 'DRW00.MEK'), 0o444);
    });
    const { page, problems, close } = await chromium.open();
    t.after(close);
    await support.pickDemoFolder(page);
    const check = (name, expected) =>
      support.screenCheck(page, name, expected, [support.AnimationPanel, ...otherReason]);
    await support.playOnPage(page, Load, screens, check);
    await page.evaluate(refuse);
    await support.playOnPage(page, SaveAndQuit, screens, check);
    assert.deepStrictEqual(await support.pickedFolderFiles(page), leftOver(support.demoFiles()));
    assert.deepStrictEqual(problems, []);
  });
}

// Another program writes while the save is open: its change comes between
// the browser's copy being made and that copy replacing the file. The save
// is refused with the program's error window, the page says why, and the
// other program's bytes stay; a change that comes only after the file was replaced is
// found when the file is read back and said on the page.
const DuringSave = [
  ['is refused when another program changes the file while it is open', () => {
    const write = FileSystemWritableFileStream.prototype.write;
    FileSystemWritableFileStream.prototype.write = async function (...args) {
      FileSystemWritableFileStream.prototype.write = write;
      await window.otherProgramWrites({ 200: 90 });
      return write.apply(this, args);
    };
  }, withDrw00(setBytes({ 200: 90 })), false,
  /^tonnager: C:\\MECH2\\MEK\\DRW00\.MEK: cannot be made safe on disk: another program changed the file;/],
  ['says so when the file read back holds a change of another program', () => {
    const close = FileSystemWritableFileStream.prototype.close;
    FileSystemWritableFileStream.prototype.close = async function (...args) {
      FileSystemWritableFileStream.prototype.close = close;
      await close.apply(this, args);
      await window.otherProgramWrites({ 300: 90 });
    };
  }, withDrw00(setBytes({ 0: 101, 300: 90 })), true,
  /^DRW00\.MEK was saved, but read back 1 byte\(s\) differ from what was written/],
];

for (const [what, meddle, leftOver, saved, said] of DuringSave) {
  test(`a save ${what}`, async t => {
    const screens = support.headlessScreens([...Load, ...SaveAndQuit]);
    const { page, problems, close } = await chromium.open();
    t.after(close);
    await support.pickDemoFolder(page);
    await support.playOnPage(page, Load, screens, () => {});
    await page.evaluate(`window.otherProgramWrites = ${otherProgramWrites}`);
    await page.evaluate(meddle);
    // At "screen save": the success notice only for a save that was made.
    await support.playOnPage(page, SaveAndQuit, screens, async (name, expected) => {
      if (saved) {
        await support.screenCheck(page, name, expected, [support.AnimationPanel]);
      } else {
        await new Promise(resolve => setTimeout(resolve, 500));
        assert.ok(!(await support.screenShows(page, expected, [support.AnimationPanel])), 'no success notice');
      }
      assert.match(await page.$eval('#status', element => element.textContent), said);
    });
    assert.deepStrictEqual(await support.pickedFolderFiles(page), leftOver(support.demoFiles()));
    assert.deepStrictEqual(problems, []);
  });
}

test('TONNAGER.INI in the picked folder names the folder of the variants', async t => {
  const ini = 'C:\\VARIANTS\\\r\n';
  const steps = ['screen about', 'key Space', 'wait 1', 'key L', 'screen path', 'key Y', 'screen picker'];
  const screens = support.headlessScreens(steps, folder => {
    fs.writeFileSync(path.join(folder, 'TONNAGER.INI'), ini);
    fs.renameSync(path.join(folder, 'MECH2', 'MEK'), path.join(folder, 'VARIANTS'));
  });
  const { page, problems, close } = await chromium.open();
  t.after(close);
  const variants = support.demoFiles().map(([name, bytes]) => [`VARIANTS/${name}`, bytes]);
  await support.pickFolder(page, [['TONNAGER.INI', [...Buffer.from(ini)]], ...variants]);
  await support.playOnPage(page, steps, screens, (name, expected) =>
    support.screenCheck(page, name, expected, [support.AnimationPanel]));
  assert.deepStrictEqual(problems, []);
});

test('a page whose TONNAGER.GF cannot be had shows the program\'s start-up error and says so', async t => {
  const site = support.temporaryFolder('site');
  t.after(() => fs.rmSync(site, { recursive: true, force: true }));
  for (const name of ['index.html', 'page.js', 'tonnager.js', 'tonnager.wasm']) {
    fs.copyFileSync(path.join(support.Site, name), path.join(site, name));
  }
  const steps = ['screen error', 'key Space'];
  const screens = support.headlessScreens(steps, folder => fs.rmSync(path.join(folder, 'TONNAGER.GF')), 1);
  const { page, problems, close } = await chromium.open(site);
  t.after(close);
  // Below its first lines the native program lists the host folders it
  // looked in; the page has none to name.
  const hostFolders = { x1: 0, y1: 96, x2: 639, y2: 479 };
  await support.playOnPage(page, steps, screens, (name, expected) =>
    support.screenCheck(page, name, expected, [hostFolders]));
  await page.waitForFunction(() => window.tonnagerEnded !== undefined);
  assert.strictEqual(await page.evaluate(() => window.tonnagerEnded), 1);
  assert.match(await page.$eval('#status', element => element.textContent), /TONNAGER\.GF could not be loaded/);
  assert.deepStrictEqual(problems, []);
});

test('without a folder: opened .MEK files form C:\\MECH2\\MEK\\ and a save is a download', async t => {
  const downloads = support.temporaryFolder('downloads');
  t.after(() => fs.rmSync(downloads, { recursive: true, force: true }));
  const { page, problems, close } = await chromium.open();
  t.after(close);
  const session = await chromium.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  const names = support.demoFiles().map(([name]) => name);
  await (await page.$('#files')).uploadFile(...names.map(name => path.join(support.DemoVariants, name)));
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('DRW00.MEK'));
  // DRW00.MEK is listed first: weight +1, speed +5 by key.
  const steps = ['key Space', 'key L', 'key Y', 'key Enter', 'key Y', 'key Right', 'key Down', 'key CtrlRight',
    'key S', 'key O', 'key Q', 'key Y', 'key Space'];
  await support.playOnPage(page, steps, {}, () => {});

  const saved = path.join(downloads, 'DRW00.MEK');
  for (let attempt = 0; attempt < 200 && !fs.existsSync(saved); ++attempt) {
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  const [, expected] = support.demoFilesSavedWith({ 0: 101, 4: 8 }).find(([name]) => name === 'DRW00.MEK');
  assert.deepStrictEqual([...fs.readFileSync(saved)], expected);
  assert.deepStrictEqual(fs.readdirSync(downloads), ['DRW00.MEK'], 'one download, of the saved file');
  assert.match(await page.$eval('#next', element => element.textContent),
    /put it back into the game's MEK folder \(C:\\MECH2\\MEK\\ of your emulator\) in place of the old DRW00\.MEK/);
  assert.deepStrictEqual(problems, []);
});
