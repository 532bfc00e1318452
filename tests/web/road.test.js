'use strict';
// The whole road on the page, by keyboard and mouse, with the demo files in
// the origin-private file system as the picked folder (drive C:): at each
// "screen" the canvas equals the headless program's screen after the same
// input, and the save changed the six attribute bytes of one file, nothing
// else.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { launch, headlessScreens, screenDifference, playOnPage, AnimationPanel, DemoVariants } = require('./support');

// Step buttons -5, -1, +1, +5 of the attribute rows, as screen pixels.
const StepX = { '-5': 228, '-1': 260, '+1': 292, '+5': 324 };
const RowY = { weight: 148, speed: 188, jump: 228, heat: 268, armour: 308 };
const click = (row, step) => `click ${StepX[step]} ${RowY[row]}`;

// DRW00.MEK: weight 100, speed 3, jump 0, heat sinks 20, head armour 9.
const Road = [
  'screen about',
  // The animation's first steps also draw at pixel (0, 0): let it run.
  'key Space', 'wait 1', 'screen editor',
  'key L', 'screen path',
  'key Y', 'screen picker',
  'key Enter', 'key Y', 'screen loaded',
  // weight +1 +5, speed +1, jump +5, heat -1, armour +1 by key ...
  'key Right', 'key CtrlRight', 'key Down', 'key Right', 'key Down', 'key CtrlRight',
  'key Down', 'key Left', 'key Down', 'key +',
  // ... then weight -1, speed +5, jump +1, heat -5, armour +1 by click
  click('weight', '-1'), click('speed', '+5'), click('jump', '+1'), click('heat', '-5'), click('armour', '+1'),
  'screen stepped',
  'key S', 'screen saved', 'key O',
  'key H', 'screen helpmenu', 'key K', 'screen helppage', 'key O', 'key O', 'key H', 'key E',
  'key M', 'screen mode',
  'key Q', 'screen quit', 'key Y', 'screen closing',
  'key Space',
];
const Saved = { 0: 105, 1: 0, 4: 9, 8: 6, 12: 14, 24: 11 };
const FullScreens = new Set(['about', 'closing']);

function demoFiles() {
  return fs.readdirSync(DemoVariants).sort().map(name => [name, [...fs.readFileSync(path.join(DemoVariants, name))]]);
}

test('the whole road on a picked folder: screens as headless, six bytes saved in place', async t => {
  const screens = headlessScreens(Road);
  const { page, problems, close } = await launch('road');
  t.after(close);
  const before = demoFiles();
  await page.evaluate(async files => {
    const root = await navigator.storage.getDirectory();
    const mech2 = await root.getDirectoryHandle('MECH2', { create: true });
    const mek = await mech2.getDirectoryHandle('MEK', { create: true });
    for (const [name, bytes] of files) {
      const writable = await (await mek.getFileHandle(name, { create: true })).createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
    }
    await window.tonnagerUseFolder(root);
  }, before);

  await playOnPage(page, Road, screens, async (name, expected) => {
    const leftOut = FullScreens.has(name) ? null : AnimationPanel;
    const difference = await screenDifference(page, expected, leftOut);
    assert.strictEqual(difference, null, `screen "${name}" differs from the headless one: ${JSON.stringify(difference)}`);
  });
  await page.waitForFunction(() => window.tonnagerEnded !== undefined);
  assert.strictEqual(await page.evaluate(() => window.tonnagerEnded), 0);

  const after = await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
    const files = [];
    for await (const [name, handle] of mek.entries()) {
      files.push([name, [...new Uint8Array(await (await handle.getFile()).arrayBuffer())]]);
    }
    return files.sort((a, b) => (a[0] < b[0] ? -1 : 1));
  });
  assert.deepStrictEqual(after.map(([name]) => name), before.map(([name]) => name), 'no file came or went');
  for (const [index, [name, bytes]] of after.entries()) {
    const expected = [...before[index][1]];
    if (name === 'DRW00.MEK') for (const [offset, value] of Object.entries(Saved)) expected[offset] = value;
    assert.deepStrictEqual(bytes, expected, `${name} after the save`);
  }
  assert.deepStrictEqual(problems, []);
});
