'use strict';
// The page itself: how large it draws the screen, the pointer drawn over it,
// which keys it takes from the browser, what it says before a folder is
// picked, and its title.
const test = require('node:test');
const assert = require('node:assert');
const { launch, pickFolder, pickDemoFolder, playOnPage, demoFiles, headlessScreens, shownCheck,
  AnimationPanel } = require('./support');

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

test('the pointer shows over the screen where the headless one draws it, and uncovers what it leaves', async t => {
  // The animation's first steps also draw at pixel (0, 0): let it run. The
  // second place overlaps the first; Down then moves the row's arrow away
  // from under the pointer.
  const steps = ['key Space', 'wait 1', 'move 100 200', 'screen first pointer', 'move 104 206',
    'screen overlapping pointer', 'move 300 100', 'screen away pointer', 'move 12 140', 'key Down',
    'screen arrow pointer'];
  const screens = headlessScreens(steps);
  const { page, close } = await launch('pointer');
  t.after(close);
  await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined);
  await playOnPage(page, steps, screens, (name, expected) => shownCheck(page, name, expected, [AnimationPanel]));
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

test('Full screen puts the screen alone into the browser\'s full screen, filling its height', async t => {
  const { page, close } = await launch('fullscreen');
  t.after(close);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.strictEqual(await page.evaluate(() => document.fullscreenElement.id), 'stage');
  // [screen width, height, CSS width of the screen, smooth]: a whole factor
  // where one fills the height (or width), else smooth.
  const cases = [[1366, 768, 1024, true], [1400, 1100, 1400, true], [1280, 960, 1280, false],
    [1920, 1440, 1920, false]];
  for (const [width, height, expected, smooth] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
    const box = await page.$eval('#screen', element => element.getBoundingClientRect().toJSON());
    assert.deepStrictEqual([box.width, box.height], [expected, expected * 3 / 4], `${width}x${height}`);
    const rendering = await page.$eval('#screen', element => getComputedStyle(element).imageRendering);
    assert.strictEqual(rendering === 'auto', smooth, `${width}x${height}: ${rendering}`);
  }
});

// The browser's own full screen, as F11 or the browser's menu gives it: the
// window covers the screen, and the page learns it only from display-mode.
async function browserFullScreen(page, on) {
  const session = await page.createCDPSession();
  const { windowId } = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds', { windowId, bounds: { windowState: on ? 'fullscreen' : 'normal' } });
  await page.waitForFunction(wanted => matchMedia('(display-mode: fullscreen)').matches === wanted &&
    (innerHeight === screen.height) === wanted, {}, on);
  await nextFrames(page);
}

// After a resize, which the page follows before the next frames.
const nextFrames = page =>
  page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));

// The screen's CSS width, whether the browser smooths it, and whether the
// page's header shows.
const picture = page => page.evaluate(() => {
  const screen = document.getElementById('screen');
  return [screen.getBoundingClientRect().width, getComputedStyle(screen).imageRendering === 'auto',
    document.querySelector('header').getClientRects().length > 0];
});

test('the browser\'s own full screen (F11) shows what Full screen shows, filling the height', async t => {
  // [screen width, height, CSS width of the screen in full screen, smooth]
  for (const [width, height, expected, smooth] of [[1366, 768, 1024, true], [1280, 960, 1280, false]]) {
    const { page, problems, close } = await launch(`f11-${width}`, undefined, '', { width, height });
    try {
      // The window's own size, the screen's less the browser's bars.
      await page.setViewport(null);
      await page.waitForFunction(() => innerWidth === screen.width && innerHeight < screen.height);
      await nextFrames(page);
      assert.deepStrictEqual(await picture(page), [640, false, true], `${width}x${height}, a window`);
      await browserFullScreen(page, true);
      assert.deepStrictEqual(await picture(page), [expected, smooth, false], `${width}x${height}, F11`);
      const seen = await page.screenshot();
      await browserFullScreen(page, false);
      assert.deepStrictEqual(await picture(page), [640, false, true], `${width}x${height}, F11 again`);

      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await nextFrames(page);
      assert.deepStrictEqual((await picture(page)).slice(0, 2), [expected, smooth], `${width}x${height}, the button`);
      assert.ok(seen.equals(await page.screenshot()), `${width}x${height}: F11 and the button differ`);
      assert.deepStrictEqual(problems, []);
    } finally {
      await close();
    }
  }
});

test('before a folder is picked the page says what to do, and the title follows the loaded file', async t => {
  const { page, problems, close } = await launch('first');
  t.after(close);
  const next = () => page.$eval('#next', element => [element.hidden, element.className, element.textContent]);
  let [hidden, className, text] = await next();
  assert.strictEqual(hidden, false);
  assert.strictEqual(className, '');
  assert.match(text, /^Next: choose Open folder… and pick the folder your emulator uses as drive C:/);
  assert.strictEqual(await page.title(), 'Tonnager');

  // Load before any folder: the listing finds nothing, and the page says why.
  await playOnPage(page, ['key Space', 'key L', 'key Y'], {}, () => {});
  [hidden, className, text] = await next();
  assert.strictEqual(hidden, false);
  assert.strictEqual(className, 'alert');
  assert.match(text, /^Nothing is open yet, so there are no variants to load\. Choose Open folder…/);

  await playOnPage(page, ['key Enter', 'key Esc'], {}, () => {});
  await pickDemoFolder(page);
  assert.strictEqual((await next())[0], true);
  await playOnPage(page, ['key L', 'key Y', 'key Enter', 'key Y'], {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - DRW00.MEK');
  await playOnPage(page, ['key Right'], {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - DRW00.MEK (changed)');
  await playOnPage(page, ['key Left'], {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - DRW00.MEK');
  assert.deepStrictEqual(problems, []);
});

// Space, L, Y: the load's path taken as offered; Enter, Y: its first file.
const LoadFirstFile = ['key Space', 'key L', 'key Y', 'key Enter', 'key Y'];
const nextStep = page => page.$eval('#next', element => (element.hidden ? '' : element.textContent));

test('a picked C: with the game a few folders down is where the editor starts, until it has started', async t => {
  const { page, problems, close } = await launch('deeper');
  t.after(close);
  await pickFolder(page, demoFiles().map(([name, bytes]) => [`Games/Sim/mech2/MEK/${name}`, bytes]));
  assert.strictEqual(await nextStep(page), 'The variants of this folder are in C:\\GAMES\\SIM\\MECH2\\MEK\\, ' +
    'where the editor starts: press Space, then L and Y.');
  await playOnPage(page, LoadFirstFile, {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - DRW00.MEK');

  // The editor has taken its folder: a folder picked now gets its path named.
  await pickFolder(page, [['Other/MECH2/MEK/TBR00.MEK', demoFiles().find(([name]) => name === 'TBR00.MEK')[1]]]);
  assert.strictEqual(await nextStep(page), 'The variants of this folder are in C:\\OTHER\\MECH2\\MEK\\: after L, ' +
    'type C:\\OTHER\\MECH2\\MEK\\ as the path.');
  assert.deepStrictEqual(problems, []);
});

test('the TONNAGER.INI of a picked C: names the folder even with the game a few folders down', async t => {
  const { page, problems, close } = await launch('deeper-ini');
  t.after(close);
  const [, tbr] = demoFiles().find(([name]) => name === 'TBR00.MEK');
  await pickFolder(page, [...demoFiles().map(([name, bytes]) => [`GAMES/MECH2/MEK/${name}`, bytes]),
    ['MINE/TBR00.MEK', tbr], ['TONNAGER.INI', [...Buffer.from('C:\\MINE\\\r\n')]]]);
  assert.strictEqual(await nextStep(page), 'The variants of this folder are in C:\\GAMES\\MECH2\\MEK\\, ' +
    'but its TONNAGER.INI names the folder the editor starts in.');
  await playOnPage(page, LoadFirstFile, {}, () => {});
  assert.strictEqual(await page.title(), 'Tonnager - TBR00.MEK');
  assert.deepStrictEqual(problems, []);
});
