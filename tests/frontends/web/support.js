'use strict';
// What the browser tests share: Debian's Chromium under puppeteer-core, the
// page served from build-web/, the same script run by the headless program
// for the screens to compare with, and the demo files.
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../../frontends/web/serve.js');

const Top = path.resolve(__dirname, '../../..');
const NativeBuild = path.resolve(Top, process.env.TONNAGER_NATIVE_BUILD || 'build');
const Site = path.join(Top, 'build-web');
const Chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const Firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
const Width = 640, Height = 480;
const DemoVariants = path.join(NativeBuild, 'demo', 'MECH2', 'MEK');

// The editor's animation panel (text columns 47-77, rows 8-40): its outlines
// move with the clock, which runs in the browser and stands in a script.
const AnimationPanel = { x1: 368, y1: 56, x2: 615, y2: 319 };

function demoFiles() {
  return fs.readdirSync(DemoVariants).sort().map(name => [name, [...fs.readFileSync(path.join(DemoVariants, name))]]);
}

// Files (relative path, bytes) into the page's origin-private file system,
// whose root is then taken as the picked folder.
async function pickFolder(page, files) {
  await page.evaluate(async entries => {
    const root = await navigator.storage.getDirectory();
    for (const [relative, bytes] of entries) {
      const parts = relative.split('/');
      let folder = root;
      for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
      const file = await folder.getFileHandle(parts[parts.length - 1], { create: true });
      const writable = await file.createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
    }
    await window.tonnagerUseFolder(root);
  }, files);
}

// The demo variants in MECH2/MEK of the picked folder, which is drive C:.
async function pickDemoFolder(page) {
  await pickFolder(page, demoFiles().map(([name, bytes]) => [`MECH2/MEK/${name}`, bytes]));
}

// The files of MECH2/MEK in the origin-private file system, by name.
async function pickedFolderFiles(page) {
  return page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const mek = await (await root.getDirectoryHandle('MECH2')).getDirectoryHandle('MEK');
    const files = [];
    for await (const [name, handle] of mek.entries()) {
      files.push([name, [...new Uint8Array(await (await handle.getFile()).arrayBuffer())]]);
    }
    return files.sort((a, b) => (a[0] < b[0] ? -1 : 1));
  });
}

// The demo files as a save of DRW00.MEK with these bytes should leave them.
function demoFilesSavedWith(bytes) {
  return demoFiles().map(([name, data]) => {
    if (name === 'DRW00.MEK') for (const [offset, value] of Object.entries(bytes)) data[offset] = value;
    return [name, data];
  });
}

// The screen as the browser shows it, with the drawn pointer: one RGB pixel
// a screen pixel, from a screenshot of the canvas at a whole factor.
async function shownScreen(page) {
  const box = await (await page.$('#screen')).boundingBox();
  const folder = temporaryFolder('shown');
  const file = path.join(folder, 'shown.png');
  await page.screenshot({ path: file, clip: box });
  const shot = readRgbPng(file);
  fs.rmSync(folder, { recursive: true, force: true });
  const factor = Math.round(Math.sqrt(shot.length / 3 / (Width * Height)));
  const rgb = Buffer.alloc(Width * Height * 3);
  for (let y = 0; y < Height; ++y) {
    for (let x = 0; x < Width; ++x) {
      const from = (y * factor * Width * factor + x * factor) * 3;
      shot.copy(rgb, (y * Width + x) * 3, from, from + 3);
    }
  }
  return rgb;
}

// Whether the canvas shows the expected screen now, without waiting.
async function screenShows(page, expected, leftOut = []) {
  return firstDifference(await canvasRgb(page), expected, leftOut) === null;
}

async function screenCheck(page, name, expected, leftOut = []) {
  const difference = await screenDifference(page, expected, leftOut);
  if (difference) throw new Error(`screen "${name}" differs from the headless one: ${JSON.stringify(difference)}`);
}

// The same for what the browser shows, the drawn pointer with the screen.
async function shownCheck(page, name, expected, leftOut = []) {
  const difference = await screenDifference(page, expected, leftOut, shownScreen);
  if (difference) throw new Error(`shown screen "${name}" differs from the headless one: ${JSON.stringify(difference)}`);
}

function temporaryFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `tonnager-web-${name}-`));
}

// Chromium with a fresh profile, on a screen of that size ({ width, height })
// when one is given; extra: more of its arguments.
async function startBrowser(name, screen = null, extra = []) {
  const profile = temporaryFolder(`${name}-profile`);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...extra];
  if (screen) args.push(`--screen-info={${screen.width}x${screen.height}}`);
  args.push(screen ? `--window-size=${screen.width},${screen.height}` : '--window-size=1400,1100');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: Chromium, ignoreDefaultArgs: true, args: [...args, 'about:blank'],
    defaultViewport: { width: 1400, height: 1100 },
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Debian's Firefox ESR (over WebDriver BiDi) with a fresh profile and home,
// saving downloads into the folder downloads without asking.
async function startFirefox(name, downloads) {
  const home = temporaryFolder(`${name}-home`);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: Firefox, headless: true, userDataDir: path.join(home, 'profile'),
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_CACHE_HOME: path.join(home, '.cache') },
    defaultViewport: { width: 1400, height: 1100 },
    extraPrefsFirefox: {
      'browser.download.folderList': 2, 'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
      'browser.download.start_downloads_in_tmp_dir': false,
    },
  }).catch(error => {
    fs.rmSync(home, { recursive: true, force: true });
    throw error;
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(home, { recursive: true, force: true });
  };
  return { browser, close };
}

// A new tab of browser on file of site (default build-web/), served on a
// port of its own, so that each page is an origin of its own; file may
// also be a whole address. The page's errors are gathered in problems;
// prepare(page) runs before the page is opened.
async function openPage(browser, site = Site, file = '', prepare = async () => {}) {
  const server = await serve(site, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await prepare(page);
  await page.goto(file.includes('://') ? file : `${address}${file}`);
  const close = async () => {
    await page.close().catch(() => {});
    server.closeAllConnections();
    server.close();
  };
  return { page, problems, server, address, close };
}

// One Chromium for the tests of a file (node:test's module), started before
// the first and closed after the last; open() gives each test a page of
// its own origin, as openPage.
function browserForTests(test, name, extra = []) {
  let started = null;
  test.before(async () => { started = await startBrowser(name, null, extra); });
  test.after(() => started && started.close());
  return {
    open: (site = Site, file = '', prepare = undefined) => openPage(started.browser, site, file, prepare),
    get browser() { return started.browser; },
  };
}

// Chromium with a fresh profile on a page of site, as startBrowser and
// openPage.
async function launch(name, site = Site, file = '', screen = null) {
  const started = await startBrowser(name, screen);
  const opened = await openPage(started.browser, site, file);
  const close = async () => {
    await opened.close();
    await started.close();
  };
  return { ...opened, browser: started.browser, close };
}

// ---- The headless program's screens ----------------------------------------

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB PNG without interlacing, as the headless screenshot writes it.
function readRgbPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0;
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (type === 'IDAT') compressed.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= 3 ? rgb[y * stride + i - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[(y - 1) * stride + i - 3] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      rgb[y * stride + i] = (x + predictor) & 255;
    }
  }
  return rgb;
}

// Runs steps (lines of a headless script, where a line "screen NAME" stands
// for a screenshot, "screen NAME pointer" for one with the pointer) in a copy of the demo folder, which prepare may change
// first; gives the screens by name. The run must end with exitStatus.
function headlessScreens(steps, prepare = () => {}, exitStatus = 0) {
  const folder = temporaryFolder('headless');
  fs.cpSync(path.join(NativeBuild, 'demo'), folder, { recursive: true });
  prepare(folder);
  const names = [];
  const script = steps.map(line => {
    const [command, name, ...rest] = line.split(' ');
    if (command !== 'screen') return line;
    names.push(name);
    return ['screenshot', path.join(folder, `${name}.png`), ...rest].join(' ');
  });
  fs.writeFileSync(path.join(folder, 'script.txt'), `${script.join('\n')}\n`);
  // A copy of the program, away from the build's TONNAGER.GF beside it.
  const programFolder = temporaryFolder('program');
  const program = path.join(programFolder, 'tonnager');
  fs.copyFileSync(path.join(NativeBuild, 'tonnager'), program);
  fs.chmodSync(program, 0o755);
  const run = spawnSync(program, ['--headless', '--script', 'script.txt'], { cwd: folder, encoding: 'utf8' });
  fs.rmSync(programFolder, { recursive: true, force: true });
  if (run.status !== exitStatus) throw new Error(`headless run ended with ${run.status}: ${run.stderr}`);
  const screens = {};
  for (const name of names) screens[name] = readRgbPng(path.join(folder, `${name}.png`));
  fs.rmSync(folder, { recursive: true, force: true });
  return screens;
}

// ---- The page ---------------------------------------------------------------

async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const rgba = window.tonnagerScreenImage().data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

const inside = (areas, x, y) => areas.some(a => x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2);

// The first differing pixel outside the areas left out, or null.
function firstDifference(seen, expected, leftOut) {
  for (let y = 0; y < Height; ++y) {
    for (let x = 0; x < Width; ++x) {
      if (inside(leftOut, x, y)) continue;
      const i = (y * Width + x) * 3;
      if (seen[i] !== expected[i] || seen[i + 1] !== expected[i + 1] || seen[i + 2] !== expected[i + 2]) {
        return { x, y, seen: [...seen.subarray(i, i + 3)], expected: [...expected.subarray(i, i + 3)] };
      }
    }
  }
  return null;
}

// Waits for the program to draw the expected screen (it runs between the
// page's turns); gives the last difference when it never comes. read gives
// the screen: the canvas's, or what the browser shows.
async function screenDifference(page, expected, leftOut, read = canvasRgb) {
  let difference = null;
  for (let attempt = 0; attempt < 100; ++attempt) {
    difference = firstDifference(await read(page), expected, leftOut);
    if (!difference) return null;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return difference;
}

// Presses of a headless script's key names, on the page's keyboard.
const PageKeys = { Space: ' ', Enter: 'Enter', Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', '+': '+', '-': '-' };

async function pressKey(page, name) {
  if (name === 'CtrlLeft' || name === 'CtrlRight') {
    await page.keyboard.down('Control');
    await page.keyboard.press(name === 'CtrlLeft' ? 'ArrowLeft' : 'ArrowRight');
    await page.keyboard.up('Control');
    return;
  }
  await page.keyboard.press(PageKeys[name] || name);
}

// The page's point of screen pixel (x, y), through the canvas's scaling.
async function pagePoint(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return [box.x + (x + 0.5) * box.width / Width, box.y + (y + 0.5) * box.height / Height];
}

// Until the program has taken the input and waits for more, as a headless
// run hands over input only while the program waits.
async function settle(page) {
  await page.waitForFunction(() => window.tonnagerSettled(), { polling: 10, timeout: 20000 });
}

// Carries out the headless script's key, click and move lines on the page
// and checks each "screen NAME" against the headless screens.
async function playOnPage(page, steps, screens, check) {
  for (const line of steps) {
    const [command, ...words] = line.split(' ');
    if (command === 'key') await pressKey(page, words[0]);
    else if (command === 'click') await page.mouse.click(...await pagePoint(page, Number(words[0]), Number(words[1])));
    else if (command === 'move') await page.mouse.move(...await pagePoint(page, Number(words[0]), Number(words[1])));
    else if (command === 'screen') await check(words[0], screens[words[0]]);
    else if (command === 'wait') await new Promise(resolve => setTimeout(resolve, Number(words[0]) * 1000));
    if (command === 'key' || command === 'click' || command === 'move') await settle(page);
  }
}

module.exports = {
  launch, startBrowser, browserForTests, startFirefox, openPage, shownCheck, headlessScreens, screenCheck, screenShows, playOnPage, settle, temporaryFolder,
  pickFolder, pickDemoFolder, pickedFolderFiles, demoFiles, demoFilesSavedWith, AnimationPanel, DemoVariants, Site,
};
