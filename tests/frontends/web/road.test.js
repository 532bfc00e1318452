'use strict';
// The whole road on the page, by keyboard and mouse, with the demo files in
// the origin-private file system as the picked folder (drive C:): at each
// "screen" the canvas equals the headless program's screen after the same
// input, and the save changed the six attribute bytes of one file, nothing
// else.
const test = require('node:test');
const assert = require('node:assert');
const support = require('./support');

// Step buttons -5, -1, +1, +5 of the attribute rows, as screen pixels.
const StepX = { '-5': 228, '-1': 260, '+1': 292, '+5': 324 };
const RowY = { weight: 148, speed: 188, jump: 228, heat: 268, armor: 308 };
const click = (row, step) => `click ${StepX[step]} ${RowY[row]}`;

// DRW00.MEK: weight 100, speed 3, jump 0, heat sinks 20, head armor 9.
const Road = [
  'screen about',
  // The animation's first steps also draw at pixel (0, 0): let it run.
  'key Space', 'wait 1', 'screen editor',
  'key L', 'screen path',
  'key Y', 'screen picker',
  'key Enter', 'key Y', 'screen loaded',
  // weight +1 +5, speed +1, jump +5, heat -1, armor +1 by key ...
  'key Right', 'key CtrlRight', 'key Down', 'key Right', 'key Down', 'key CtrlRight',
  'key Down', 'key Left', 'key Down', 'key +',
  // ... then weight -1, speed +5, jump +1, heat -5, armor +1 by click
  click('weight', '-1'), click('speed', '+5'), click('jump', '+1'), click('heat', '-5'), click('armor', '+1'),
  'screen stepped',
  'key S', 'screen saved', 'key O',
  'key H', 'screen helpmenu', 'key K', 'screen helppage', 'key O', 'key O', 'key H', 'key E',
  'key M', 'screen mode',
  'key Q', 'screen quit', 'key Y', 'screen closing',
  'key Space',
];
const Saved = { 0: 105, 1: 0, 4: 9, 8: 6, 12: 14, 24: 11 };
const FullScreens = new Set(['about', 'closing']);

test('the whole road on a picked folder: screens as headless, six bytes saved in place', async t => {
  const screens = support.headlessScreens(Road);
  const { page, problems, close } = await support.launch('road');
  t.after(close);
  await support.pickDemoFolder(page);

  await support.playOnPage(page, Road, screens, (name, expected) =>
    support.screenCheck(page, name, expected, FullScreens.has(name) ? [] : [support.AnimationPanel]));
  await page.waitForFunction(() => window.tonnagerEnded !== undefined);
  assert.strictEqual(await page.evaluate(() => window.tonnagerEnded), 0);

  assert.deepStrictEqual(await support.pickedFolderFiles(page), support.demoFilesSavedWith(Saved));
  assert.deepStrictEqual(problems, []);
});
