// The browser page's figures, in Debian's chromium headless (puppeteer-core): the time from
// navigation to the first drawn frame on a fresh profile, and the frame times of the largest
// stage (level 15) with the built-in bot playing the player's side, measured as the intervals
// between the page's animation frames once the stage's opening zoom is over.
//
//   node bench/web_frame.mjs SITE_DIR MODULES_DIR [loads=5] [seconds=15] [level=15]
//
// MODULES_DIR holds node_modules/puppeteer-core (tests/web/browser_play.sh installs it in
// build/web/browser-test). Prints one line per load and a summary of the frame intervals.

import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [site, modules, loadsArg, secondsArg, levelArg] = process.argv.slice(2);
const loads = Number(loadsArg || 5), seconds = Number(secondsArg || 15), level = Number(levelArg || 15);
const require = createRequire(path.join(path.resolve(modules), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.ttf': 'font/ttf', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json'};
const base = path.resolve(site);
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(base, path.normalize(name));
  if (!file.startsWith(base + path.sep) || !fs.existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const root = `http://127.0.0.1:${server.address().port}/`;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

async function withBrowser(run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bloblands-bench-'));
  const browser = await puppeteer.launch({executablePath: process.env.BLOBLANDS_CHROMIUM ||
                                          '/usr/bin/chromium', userDataDir: profile, args});
  try {
    return await run(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function firstFrame(page) {
  for (let i = 0; i < 600; ++i) {
    const at = await page.evaluate(() => window.Module && Module.bloblandsPage &&
                                         Module.bloblandsPage.firstFrame);
    if (at) return at;
    await sleep(50);
  }
  throw new Error('no first frame within 30 s');
}

const starts = [];
for (let i = 0; i < loads; ++i) {
  starts.push(await withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.goto(root);
    return firstFrame(page);
  }));
  console.log(`load ${i + 1}: first frame ${starts[i].toFixed(0)} ms after navigation`);
}
starts.sort((a, b) => a - b);
console.log(`first frame: min ${starts[0].toFixed(0)} ms, median ${starts[starts.length >> 1].toFixed(0)} ms`);

await withBrowser(async (browser) => {
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.goto(root);
  await firstFrame(page);
  // The stored progress of a player who reached the level, consent given.
  await page.evaluate((current) => new Promise((resolve) => {
    Module.FS.writeFile('/save/prefs.json', JSON.stringify({version: 1, keys: {
      Level: {int: current}, GDRP: {int: 1}, UserAcceptTerms: {int: 1}}}));
    Module.FS.syncfs(false, resolve);
  }), level - 1);
  await page.goto(root + '?autoplay=1&start=Gameplay&trace=1&seed=5');
  for (let i = 0; i < 600; ++i) {
    const placed = await page.evaluate(() => {
      try {
        return Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'}).includes('node_on_screen');
      } catch (err) {
        return false;
      }
    });
    if (placed) break;
    await sleep(100);
  }
  const intervals = await page.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (t - times[0] < ms) requestAnimationFrame(tick);
      else resolve(times.slice(1).map((v, k) => v - times[k]));
    };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const units = await page.evaluate(() => Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'})
                                          .split('\n').filter((l) => l.includes('"send"')).length);
  intervals.sort((a, b) => a - b);
  const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
  const mean = intervals.reduce((s, v) => s + v, 0) / intervals.length;
  console.log(`level ${level}, bot playing, ${seconds} s: ${intervals.length} frames, ` +
              `mean ${mean.toFixed(1)} ms (${(1000 / mean).toFixed(0)} fps), median ${at(0.5).toFixed(1)} ms, ` +
              `p95 ${at(0.95).toFixed(1)} ms, worst ${intervals[intervals.length - 1].toFixed(1)} ms; ${units} sends`);
});
server.close();
