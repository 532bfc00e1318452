'use strict';
// The page itself: how large it draws the screen, the pointer drawn over it,
// which keys it takes from the browser, what it says before a folder is
// picked, and its title.
const test = require('node:test');
const assert = require('node:assert');
const { launch, browserForTests, pickFolder, pickDemoFolder, playOnPage, demoFiles, headlessScreens, shownCheck,
  AnimationPanel } = require('./support');

const chromium = browserForTests(test, 'page');

// The screen's box, the stage's size, the window's and how the browser
// draws it, once the page has followed a resize (before the next frames).
async function screenPlacing(page) {
  await page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate(() => {
    const screen = document.getElementById('screen'), stage = document.getElementById('stage');
    return { box: screen.getBoundingClientRect().toJSON(), stage: [stage.clientWidth, stage.clientHeight],
      window: [innerWidth, innerHeight], scrolls: document.documentElement.scrollHeight > innerHeight,
      smooth: getComputedStyle(screen).imageRendering === 'auto' };
  });
}

test('the screen is drawn at the largest whole factor of device pixels that fits, or smaller to fit', async t => {
  const { page, close } = await chromium.open();
  t.after(close);
  // [viewport width, height, device pixel ratio, CSS width of the screen,
  // or 'fits' where not even one device pixel a screen pixel fits]
  const cases = [[1400, 1100, 1, 1280], [2000, 1600, 1, 1920], [1400, 1100, 1.5, 1280],
    [1000, 800, 2, 640], [1100, 900, 2, 960], [1024, 600, 1, 'fits'], [700, 620, 1, 'fits'],
    [500, 400, 1, 'fits'], [1024, 600, 2, 320]];
  for (const [width, height, deviceScaleFactor, expected] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor });
    const { box, stage, window, scrolls, smooth } = await screenPlacing(page);
    const label = `viewport ${width}x${height} at ${deviceScaleFactor}`;
    assert.ok(box.x >= 0 && box.y >= 0 && box.right <= window[0] && box.bottom <= window[1] && !scrolls,
      `${label}: the whole screen shows, ${JSON.stringify(box)}`);
    assert.ok(Math.abs(box.width * 3 / 4 - box.height) < 0.01, `${label}: 4:3, ${JSON.stringify(box)}`);
    if (expected === 'fits') {
      assert.ok(box.width < 640 && box.width * deviceScaleFactor < 640, `${label}: ${box.width}`);
      assert.ok(Math.abs(box.width - stage[0]) < 1 || Math.abs(box.height - stage[1]) < 1,
        `${label}: as large as fits, ${JSON.stringify({ box, stage })}`);
      assert.ok(smooth, `${label}: smooth`);
    } else {
      assert.strictEqual(box.width, expected, label);
      assert.ok(!smooth, `${label}: sharp`);
    }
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
  const { page, close } = await chromium.open();
  t.after(close);
  await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined);
  await playOnPage(page, steps, screens, (name, expected) => shownCheck(page, name, expected, [AnimationPanel]));
});

test('keys the program uses go to it, the browser keeps its own shortcuts', async t => {
  const { page, close } = await chromium.open();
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
  const { page, close } = await chromium.open();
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

// The line above the screen: hidden, its class and its text; and the
// classes of the Open folder… button.
const guidance = page => page.evaluate(() => {
  const next = document.getElementById('next');
  return { text: next.hidden ? '' : next.textContent, alert: next.classList.contains('alert'),
    button: document.getElementById('pick').className };
});
const footer = page => page.$eval('#status', element => element.textContent);

test('the line above the screen follows the player: Open folder… first, then load, change and save', async t => {
  const { page, problems, close } = await chromium.open();
  t.after(close);
  await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined);
  let now = await guidance(page);
  assert.match(now.text, /^Next: choose Open folder… and pick the folder your emulator uses as drive C:/);
  assert.deepStrictEqual([now.alert, now.button], [false, 'wanted']);
  assert.strictEqual(await page.title(), 'Tonnager');

  // Load before any folder: the listing finds nothing, and the page says why.
  await playOnPage(page, ['key Space', 'key L', 'key Y'], {}, () => {});
  now = await guidance(page);
  assert.match(now.text, /^Nothing is open yet, so there are no variants to load\. Choose Open folder…/);
  assert.deepStrictEqual([now.alert, now.button], [true, 'wanted alert']);

  await playOnPage(page, ['key Enter', 'key Esc'], {}, () => {});
  await pickDemoFolder(page);
  now = await guidance(page);
  assert.deepStrictEqual(now, { text: 'Next: press L, then Y, to list the variants.', alert: false, button: '' });
  // [keys, the line after them, the title]
  const road = [
    [['key L', 'key Y', 'key Enter', 'key Y'], /^DRW00\.MEK is loaded: change its values/, 'Tonnager - DRW00.MEK'],
    [['key Right'], /^DRW00\.MEK has changes not saved: press S to save them into the file\.$/,
      'Tonnager - DRW00.MEK (changed)'],
    [['key Left'], /^DRW00\.MEK is loaded/, 'Tonnager - DRW00.MEK'],
    [['key Right', 'key S', 'key O'], /^DRW00\.MEK is saved in your folder\. Press L to load another variant/,
      'Tonnager - DRW00.MEK'],
    [['key L', 'key Y', 'key Right', 'key Enter', 'key Y'], /^MDG01\.MEK is loaded/, 'Tonnager - MDG01.MEK'],
  ];
  for (const [keys, line, title] of road) {
    await playOnPage(page, keys, {}, () => {});
    assert.match((await guidance(page)).text, line, `${keys.join(' ')}: ${await page.title()}`);
    assert.strictEqual(await page.title(), title, keys.join(' '));
  }
  assert.deepStrictEqual(problems, []);
});

test('the line below the screen says which folder was picked and which variants were found in it', async t => {
  const { page, problems, close } = await chromium.open();
  t.after(close);
  const demo = demoFiles();
  const under = folder => demo.map(([name, bytes]) => [`${folder}${name}`, bytes]);
  const all = 'holds 5 variants: DRW00.MEK, MDG01.MEK, NVA02.MEK, TBR00.MEK, ZZZ00.MEK';
  // [the picked folder's files, the line]
  const cases = [
    [under('MECH2/MEK/'), `The folder is C:\\; C:\\MECH2\\MEK\\ ${all}`],
    [under('MEK/'), `The folder is C:\\MECH2\\; C:\\MECH2\\MEK\\ ${all}`],
    [under(''), `The folder is C:\\MECH2\\MEK\\; C:\\MECH2\\MEK\\ ${all}`],
    [under('Games/mech2/MEK/'), `The folder is C:\\; C:\\GAMES\\MECH2\\MEK\\ ${all}`],
    [[...under('MECH2/MEK/'), ...under('MECH2/MEK/MORE')], 'The folder is C:\\; C:\\MECH2\\MEK\\ holds 10 ' +
      'variants: DRW00.MEK, MDG01.MEK, MOREDRW00.MEK, MOREMDG01.MEK, MORENVA02.MEK, MORETBR00.MEK, …'],
    [[['NOTES/README.TXT', [104, 105]]], 'The folder is C:\\; no variants (.MEK files) are in C:\\MECH2\\MEK\\ ' +
      'nor in a MECH2\\MEK folder up to three folders below it. Pick the folder your emulator uses as drive C:, ' +
      'its MECH2 folder or its MEK folder.'],
    [[['MEK/README.TXT', [104, 105]]], 'The folder is C:\\MECH2\\; no variants (.MEK files) are in ' +
      'C:\\MECH2\\MEK\\. Pick the folder your emulator uses as drive C:, its MECH2 folder or its MEK folder.'],
  ];
  for (const [files, line] of cases) {
    await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
    });
    await pickFolder(page, files);
    assert.strictEqual(await footer(page), line);
  }
  assert.deepStrictEqual(problems, []);
});

// Space, L, Y: the load's path taken as offered; Enter, Y: its first file.
const LoadFirstFile = ['key Space', 'key L', 'key Y', 'key Enter', 'key Y'];
const nextStep = page => page.$eval('#next', element => (element.hidden ? '' : element.textContent));

test('a picked C: with the game a few folders down is where the editor starts, until it has started', async t => {
  const { page, problems, close } = await chromium.open();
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
  const { page, problems, close } = await chromium.open();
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
