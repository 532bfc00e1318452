'use strict';
// Figures of the page in Debian's headless Chromium, served on 127.0.0.1,
// each round side by side in one run: three browsers at once, over the same
// seconds, each with a fresh profile:
// - the page waiting in the editor with the animation running (after Space
//   and two seconds);
// - floor.html, which changes one canvas pixel 18.2 times a second: what the
//   browser itself costs at the animation's rate;
// - jsdos.html, a DOS emulator page (js-dos and its emulators, from this
//   folder's pinned packages, loaded from this machine) running the
//   busy-polling program the window benchmark gives DOSBox.
// It prints the processor time of each browser and all its processes (from
// /proc) as a share of one core, the ratios page / floor and page / DOS
// emulator page, page load to the first frame of the page and of the DOS
// emulator page, and the page's download (gzip), each as min, median and
// max over the rounds.
//
//   node bench/web/bench.js [ROUNDS] [SECONDS]      (default 3 and 10)
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, settle, Site } = require('../../tests/frontends/web/support');

const PageFiles = ['index.html', 'page.js', 'tonnager.js', 'tonnager.wasm', 'TONNAGER.GF'];

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// User and system time of the browser and every process below it, seconds.
function processorSeconds(rootPid) {
  const ticks = 100;  // USER_HZ on Linux
  const stats = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), { parent: Number(fields[1]), time: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const below = pid => pid === rootPid || (stats.has(pid) && pid > 1 && below(stats.get(pid).parent));
  let total = 0;
  for (const [pid, { time }] of stats) if (below(pid)) total += time;
  return total / ticks;
}

function gzipKilobytes() {
  const bytes = PageFiles.reduce((sum, name) =>
    sum + zlib.gzipSync(fs.readFileSync(path.join(Site, name)), { level: 9 }).length, 0);
  return bytes / 1024;
}

const Pages = {
  page: { site: Site, file: '', start: async page => { await page.keyboard.press(' '); await settle(page); } },
  floor: { site: __dirname, file: 'floor.html', start: async () => {} },
  jsdos: { site: __dirname, file: 'jsdos.html', start: async () => {} },
};

async function open(name) {
  const { site, file, start } = Pages[name];
  const opened = await launch(`bench-${name}`, site, file);
  await opened.page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined, { timeout: 30000 });
  opened.firstFrameMs = await opened.page.evaluate(() => window.tonnagerFirstFrameMs);
  await start(opened.page);
  return opened;
}

// One round: the three pages open at once, then measured over the same
// seconds.
async function round(seconds) {
  const opened = {};
  try {
    for (const name of Object.keys(Pages)) opened[name] = await open(name);
    await sleep(2000);
    const before = {}, used = {};
    for (const [name, { browser }] of Object.entries(opened)) before[name] = processorSeconds(browser.process().pid);
    const started = Date.now();
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - started) / 1000;
    for (const [name, { browser }] of Object.entries(opened))
      used[name] = (100 * (processorSeconds(browser.process().pid) - before[name])) / elapsed;
    return { used, firstFrameMs: { page: opened.page.firstFrameMs, jsdos: opened.jsdos.firstFrameMs } };
  } finally {
    for (const { close } of Object.values(opened)) await close();
  }
}

// min, median and max; a goal named in the label ("goal <= 1.2") that the
// median misses is marked, as bench/figure.awk marks the other benches'.
function spread(label, values, digits) {
  const sorted = [...values].sort((a, b) => a - b);
  const show = v => v.toFixed(digits);
  const median = sorted[Math.floor(sorted.length / 2)];
  const goal = /goal (<=|<) ([0-9.]+)/.exec(label);
  const missed = goal && (goal[1] === '<=' ? median > Number(goal[2]) : median >= Number(goal[2]));
  return `${show(sorted[0])} ${show(median)} ${show(sorted[sorted.length - 1])}${missed ? '  missed' : ''}`;
}

(async () => {
  const rounds = Math.max(3, Number(process.argv[2] || 3)), seconds = Number(process.argv[3] || 10);
  const results = [];
  for (let r = 0; r < rounds; ++r) {
    console.error(`bench: page round ${r + 1} of ${rounds}`);
    results.push(await round(seconds));
  }
  const column = f => results.map(f);
  const rows = [
    ['Page waiting, animating, % of a core', column(r => r.used.page), 2],
    ['Floor page (one pixel 18.2 times a second)', column(r => r.used.floor), 2],
    ['DOS emulator page (js-dos) busy-polling', column(r => r.used.jsdos), 2],
    ['Ratio page / floor (goal <= 1.2)', column(r => r.used.page / r.used.floor), 2],
    ['Ratio page / DOS emulator page', column(r => r.used.page / r.used.jsdos), 3],
    ['Page load to first frame, ms', column(r => r.firstFrameMs.page), 0],
    ['DOS emulator page load to its first frame, ms', column(r => r.firstFrameMs.jsdos), 0],
    ['Ratio first frame page / DOS emulator page', column(r => r.firstFrameMs.page / r.firstFrameMs.jsdos), 2],
  ];
  console.log(`Page figures, ${rounds} rounds of ${seconds} s, min median max (three browsers side by side)`);
  for (const [name, values, digits] of rows) console.log(`  ${name.padEnd(50)} ${spread(name, values, digits)}`);
  console.log(`  ${'Page download, gzip, KB'.padEnd(50)} ${gzipKilobytes().toFixed(0)}`);
})().catch(error => {
  console.error(`bench: ${error.message}`);
  process.exit(1);
});
