'use strict';
// Figures of the page in Debian's headless Chromium, served from build-web/
// on 127.0.0.1: page load to the first painted frame, what the page
// downloads (gzip), and the browser's processor time while the page waits
// in the editor with the animation running, set against the same browser
// on a page that changes one canvas pixel as often (floor.html).
//
//   node bench/web/bench.js [RUNS] [SECONDS]
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, settle, Site } = require('../../tests/frontends/web/support');

const PageFiles = ['index.html', 'page.js', 'tonnager.js', 'tonnager.wasm', 'TONNAGER.GF'];
const Goals = { firstFrameMs: 300, gzipKb: 400, waitingPercent: 2 };

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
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

async function firstFrameMs() {
  const { page, close } = await launch('bench-first');
  try {
    await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined, { timeout: 20000 });
    return await page.evaluate(() => window.tonnagerFirstFrameMs);
  } finally {
    await close();
  }
}

// The editor's animation, or on the floor page its one changing pixel.
async function waitingPercent(seconds, site = Site, file = '') {
  const { browser, page, close } = await launch('bench-wait', site, file);
  try {
    await page.waitForFunction(() => window.tonnagerFirstFrameMs !== undefined, { timeout: 20000 });
    await page.keyboard.press(' ');
    await settle(page);
    await sleep(2000);
    const pid = browser.process().pid;
    const before = processorSeconds(pid), started = Date.now();
    await sleep(seconds * 1000);
    const used = processorSeconds(pid) - before;
    return (100 * used) / ((Date.now() - started) / 1000);
  } finally {
    await close();
  }
}

(async () => {
  const runs = Number(process.argv[2] || 5), seconds = Number(process.argv[3] || 10);
  const frames = [], waits = [], floors = [];
  for (let run = 0; run < runs; ++run) frames.push(await firstFrameMs());
  for (let run = 0; run < Math.min(runs, 3); ++run) {
    waits.push(await waitingPercent(seconds));
    floors.push(await waitingPercent(seconds, __dirname, 'floor.html'));
  }
  const figures = [
    ['Page load to first frame', `${median(frames).toFixed(0)} ms`, `< ${Goals.firstFrameMs} ms`],
    ['Download, gzip', `${gzipKilobytes().toFixed(0)} KB`, `< ${Goals.gzipKb} KB`],
    ['Waiting in the editor, animation running', `${median(waits).toFixed(2)} % of one core`,
     `< ${Goals.waitingPercent} %`],
    ['The same browser changing one canvas pixel as often', `${median(floors).toFixed(2)} % of one core`, ''],
  ];
  console.log(`| Figure (median) | Measured | Goal |\n|---|---|---|`);
  for (const row of figures) console.log(`| ${row.join(' | ')} |`);
})().catch(error => {
  console.error(`bench: ${error.message}`);
  process.exit(1);
});
