'use strict';
// The page in Firefox ESR, which has no folder picker: .MEK files opened
// with the file input form C:\MECH2\MEK\, and a save is a download of the
// edited file, every byte but the six as it was. Skipped, with the reason,
// where Firefox cannot start.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const support = require('./support');

test('in Firefox: opened .MEK files are loaded, changed and saved as a download', async t => {
  const downloads = support.temporaryFolder('firefox-downloads');
  t.after(() => fs.rmSync(downloads, { recursive: true, force: true }));
  let firefox;
  try {
    firefox = await support.startFirefox('firefox', downloads);
  } catch (error) {
    t.skip(`Firefox ESR cannot start here: ${error.message.split('\n')[0]}`);
    return;
  }
  t.after(firefox.close);
  const { page, problems, close } = await support.openPage(firefox.browser);
  t.after(close);
  await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined);
  const shown = await page.evaluate(() => [document.getElementById('pick').hidden,
    document.getElementById('files-label').hidden, document.getElementById('files-label').className]);
  assert.deepStrictEqual(shown, [true, false, 'button wanted'], 'Open .MEK files… stands out');

  const names = support.demoFiles().map(([name]) => name);
  await (await page.$('#files')).uploadFile(...names.map(name => path.join(support.DemoVariants, name)));
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('DRW00.MEK'));
  // DRW00.MEK is listed first: weight +1, speed +5 by key.
  const steps = ['key Space', 'key L', 'key Y', 'key Enter', 'key Y', 'key Right', 'key Down', 'key CtrlRight',
    'key S', 'key O'];
  await support.playOnPage(page, steps, {}, () => {});

  // Firefox puts an empty file under the name first and the bytes beside it.
  const [, expected] = support.demoFilesSavedWith({ 0: 101, 4: 8 }).find(([name]) => name === 'DRW00.MEK');
  const finished = () => fs.readdirSync(downloads).join() === 'DRW00.MEK' &&
    fs.statSync(path.join(downloads, 'DRW00.MEK')).size === expected.length;
  for (let attempt = 0; attempt < 200 && !finished(); ++attempt) {
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  assert.deepStrictEqual(fs.readdirSync(downloads), ['DRW00.MEK'], 'one download, of the saved file');
  assert.deepStrictEqual([...fs.readFileSync(path.join(downloads, 'DRW00.MEK'))], expected);
  assert.match(await page.$eval('#next', element => element.textContent),
    /^Your browser saved DRW00\.MEK as a download\. To use it in the game, put it back/);
  assert.deepStrictEqual(problems, []);
});
