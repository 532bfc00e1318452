'use strict';
// The page itself: how large it draws the screen, and which keys it takes
// from the browser.
const test = require('node:test');
const assert = require('node:assert');
const { launch } = require('./support');

test('the screen is drawn at the largest whole factor of device pixels that fits', async t => {
  const { page, close } = await launch('scale');
  t.after(close);
  // [viewport width, height, device pixel ratio, CSS width of the screen]
  const cases = [[700, 620, 1, 640], [1400, 1100, 1, 1280], [2000, 1600, 1, 1920], [1400, 1100, 1.5, 1280],
    [1000, 800, 2, 640], [1100, 900, 2, 960], [500, 400, 1, 640]];
  for (const [width, height, deviceScaleFactor, expected] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor });
    // The page follows the resize event, which comes before the next frames.
    await page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
    const box = await page.$eval('#screen', element => element.getBoundingClientRect().toJSON());
    assert.deepStrictEqual([box.width, box.height], [expected, expected * 3 / 4],
      `viewport ${width}x${height} at ${deviceScaleFactor}`);
  }
});

test('keys the program uses go to it, the browser keeps its own shortcuts', async t => {
  const { page, close } = await launch('keys');
  t.after(close);
  const cases = [
    [{ key: 'ArrowLeft', ctrlKey: true }, true], [{ key: 'ArrowUp' }, true], [{ key: 'F5' }, true],
    [{ key: 'Enter' }, true], [{ key: 'Escape' }, true], [{ key: 'Backspace' }, true], [{ key: ' ' }, true],
    [{ key: 'é' }, true], [{ key: 'r', ctrlKey: true }, false], [{ key: 'ArrowUp', ctrlKey: true }, false],
    [{ key: 'F11' }, false], [{ key: 'F12' }, false], [{ key: 'Enter', altKey: true }, false],
    [{ key: 'l', metaKey: true }, false], [{ key: 'Shift' }, false],
  ];
  for (const [init, taken] of cases) {
    const prevented = await page.evaluate(properties => {
      const event = new KeyboardEvent('keydown', { ...properties, bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    }, init);
    assert.strictEqual(prevented, taken, JSON.stringify(init));
  }
});

test('Full screen puts the screen alone into the browser\'s full screen', async t => {
  const { page, close } = await launch('fullscreen');
  t.after(close);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.strictEqual(await page.evaluate(() => document.fullscreenElement.id), 'stage');
  const box = await page.$eval('#screen', element => element.getBoundingClientRect().toJSON());
  const [width, height] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  const factor = Math.floor(Math.min(width / 640, height / 480));
  assert.deepStrictEqual([box.width, box.height], [640 * factor, 480 * factor]);
});
