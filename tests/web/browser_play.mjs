// The game in a real browser, as a player on a phone meets it: Debian's chromium, headless,
// driven through its DevTools protocol (puppeteer-core, which downloads nothing), opens the
// page in a phone-sized viewport with touch, accepts the consent with taps, plays the first
// two stages with real touch drags (pressed off the centre of one of the player's bases, moved
// in steps, released on another base) until they are won, reloads the page between them and
// checks that the level and the coins survived, opens the third stage, and finally opens a
// second tab, which must be turned away. Screenshots of the menu, a battle and the win window
// go to SHOTS when it is set.
//
//   node tests/web/browser_play.mjs SITE_DIR MODULES_DIR [SHOTS_DIR]
//
// Exit 0 on success, 1 on a failure (with what the page logged), 77 when it cannot run here.

import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [site, modules, shots] = process.argv.slice(2);
if (!site || !modules) {
  console.error('usage: browser_play.mjs SITE_DIR MODULES_DIR [SHOTS_DIR]');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(modules), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');

// The phone: 390 x 844 CSS pixels at twice the density, portrait, touch only.
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const logical = {width: 540, height: 960};

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the built site read-only on 127.0.0.1, as scripts/web does.
function serve(root) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const log = [];
let failed = false;
function fail(message) {
  failed = true;
  throw new Error(message);
}

async function waitFor(what, seconds, probe) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) fail(`${what} within ${seconds} s`);
    await sleep(100);
  }
}

// Logical screen pixels (origin bottom-left, y up) to the page's CSS pixels: the portrait
// screen is fitted into the viewport and centred.
function toPage(x, y) {
  const scale = Math.min(phone.width / logical.width, phone.height / logical.height);
  const left = (phone.width - logical.width * scale) / 2;
  const top = (phone.height - logical.height * scale) / 2;
  return {x: left + x * scale, y: top + (logical.height - y) * scale, scale};
}

async function trace(page) {
  const text = await page.evaluate(() => {
    try {
      return Module.FS.readFile('/trace.jsonl', {encoding: 'utf8'});
    } catch (err) {
      return '';
    }
  });
  return text.split('\n').filter((line) => line).map((line) => JSON.parse(line));
}

async function prefs(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/save/prefs.json', {encoding: 'utf8'}));
    } catch (err) {
      return null;
    }
  });
}

// A stored integer of the preferences ({"keys": {"Level": {"int": 3}}}), or `fallback`.
function stored(file, key, fallback) {
  const entry = file && file.keys && file.keys[key];
  return entry && typeof entry.int === 'number' ? entry.int : fallback;
}

// Where a press reaches the named button and its size ([x, y, width, height], logical pixels),
// as a scenario's `press` finds it; null while it is not there to press.
function pressPoint(page, button) {
  return page.evaluate((name) => {
    if (!window.Module || !Module._bl_web_press_point) return null;
    const bytes = lengthBytesUTF8(name) + 1;
    const text = Module._malloc(bytes);
    stringToUTF8(name, text, bytes);
    const xy = Module._malloc(16);
    const found = Module._bl_web_press_point(text, xy);
    const point = found ? Array.from(HEAPF32.subarray(xy >> 2, (xy >> 2) + 4)) : null;
    Module._free(text);
    Module._free(xy);
    return point;
  }, button);
}

// A real tap: a finger down and up on the button's centre.
async function tap(page, button, seconds = 30) {
  const at = await waitFor(`"${button}" to show`, seconds, () => pressPoint(page, button));
  const p = toPage(at[0], at[1]);
  // A finger needs 44 CSS pixels each way to hit a button surely.
  const across = Math.min(at[2], at[3]) * p.scale;
  if (across < 44) fail(`"${button}" is ${across.toFixed(0)} CSS px across on a phone, under 44`);
  await page.touchscreen.touchStart(p.x, p.y);
  await sleep(60);
  await page.touchscreen.touchEnd();
  await sleep(150);
}

// Windows that may come up over the one the test waits for, and the button that closes each:
// the rate-us window over the second win, the pack and coin offers over the menu.
const popups = ['RateUsLater', 'SkinPackCloseButton', 'ExtraMoneyNoThanks'];

// Taps `button` once it can be pressed, closing with taps whatever window comes up first.
async function tapThrough(page, button, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (await pressPoint(page, button)) return tap(page, button);
    for (const popup of popups) {
      if (await pressPoint(page, popup)) await tap(page, popup);
    }
    await sleep(200);
  }
  fail(`"${button}" to show within ${seconds} s`);
  return null;
}

// A drag as a thumb makes it: down off the centre of the base, a path of moves, up on the other.
async function drag(page, from, to) {
  const start = toPage(from.x + from.radius * 0.5, from.y + from.radius * 0.3);
  const end = toPage(to.x - to.radius * 0.3, to.y + to.radius * 0.2);
  await page.touchscreen.touchStart(start.x, start.y);
  const steps = 8;
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(start.x + (end.x - start.x) * i / steps,
                                     start.y + (end.y - start.y) * i / steps);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

// Plays the stage now on screen with touch drags until the trace says how it ended.
async function playStage(page, stageNumber, screenshotName) {
  const started = await waitFor(`stage ${stageNumber} to start`, 30, async () => {
    const events = await trace(page);
    const starts = events.filter((e) => e.event === 'stage_start');
    return starts.length >= stageNumber ? events : null;
  });
  const level = started.filter((e) => e.event === 'stage_start')[stageNumber - 1].level;
  const firstLine = started.length;
  // The bases are traced where they are drawn once the camera's zoom is over.
  await waitFor('the bases to be placed on screen', 30, async () =>
    (await trace(page)).slice(firstLine - 1).some((e) => e.event === 'node_on_screen'));
  let shot = false;
  const deadline = Date.now() + (Number(process.env.BLOBLANDS_STAGE_SECONDS) || 240) * 1000;
  while (Date.now() < deadline) {
    const events = (await trace(page)).slice(firstLine - 1);
    const end = events.find((e) => e.event === 'stage_end');
    if (end) return {result: end.result, level};
    const nodes = new Map();
    for (const e of events) {
      if (e.event === 'node_on_screen') nodes.set(e.node, {...e});
      if (e.event === 'capture' && nodes.has(e.node)) nodes.get(e.node).fraction = e.to;
    }
    const mine = [...nodes.values()].filter((n) => n.fraction === 0);
    const others = [...nodes.values()].filter((n) => n.fraction !== 0);
    if (mine.length === 0) fail(`stage ${stageNumber}: the player has no base left`);
    // All of the player's bases send together to the one base nearest to them that is not the
    // player's: one large wave takes a base where scattered ones are lost.
    const cx = mine.reduce((sum, n) => sum + n.x, 0) / mine.length;
    const cy = mine.reduce((sum, n) => sum + n.y, 0) / mine.length;
    const target = others.length === 0 ? null : others.reduce((a, b) =>
      Math.hypot(a.x - cx, a.y - cy) <= Math.hypot(b.x - cx, b.y - cy) ? a : b);
    for (const from of target ? mine : []) {
      await drag(page, from, target);
      await sleep(120);
    }
    if (!shot && screenshotName) {
      await sleep(400);
      await screenshot(page, screenshotName);
      shot = true;
    }
    await sleep(3000);
  }
  const events = (await trace(page)).slice(firstLine - 1);
  const sends = events.filter((e) => e.event === 'send' && e.fraction === 0).length;
  const captures = events.filter((e) => e.event === 'capture').map((e) => `${e.node}:${e.from}>${e.to}`);
  fail(`stage ${stageNumber} was not decided within 240 s (the player sent ${sends} times; ` +
       `captures ${captures.join(' ')})`);
  return null;
}

async function screenshot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, {recursive: true});
  await page.screenshot({path: path.join(shots, name)});
}

// Waits until the browser's storage holds what the game saved last.
async function flushed(page) {
  await sleep(300);
  await waitFor('the progress to be stored in the browser', 10, () =>
    page.evaluate(() => window.Module && Module.bloblandsPage && !Module.bloblandsPage.flushing));
}

async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  page.on('console', (m) => log.push(`console: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(url);
  return page;
}

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/?trace=1&seed=5`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bloblands-browser-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.BLOBLANDS_CHROMIUM || '/usr/bin/chromium',
    userDataDir: profile, args, headless: true,
  });
  try {
    let page = await openGame(browser, url);
    await waitFor('the first frame', 60, () =>
      page.evaluate(() => window.Module && Module.bloblandsPage && Module.bloblandsPage.firstFrame));
    await tap(page, 'AcceptButton');
    await tap(page, 'GDRPAcceptButton');
    await waitFor('the menu', 60, () => pressPoint(page, 'PlayButton'));
    await sleep(800);
    await screenshot(page, 'web-menu.png');
    await tap(page, 'PlayButton');
    const first = await playStage(page, 1, 'web-battle.png');
    if (first.result !== 'win') fail(`the first stage ended in a ${first.result}`);
    await waitFor('the win window', 30, () => pressPoint(page, 'WinRewardNextButton'));
    await sleep(1500);
    await screenshot(page, 'web-win.png');
    await tap(page, 'WinRewardNextButton');
    await waitFor('the menu after the win', 60, () => pressPoint(page, 'PlayButton'));
    await sleep(1000);
    const notices = log.filter((line) => /could not be resumed|already over|kept as/.test(line));
    if (notices.length) fail(`the menu after a won stage set a battle aside: ${notices.join('; ')}`);
    await waitFor('the menu after the first stage', 60, async () =>
      stored(await prefs(page), 'Level', 0) === first.level + 1);
    await flushed(page);
    const before = await prefs(page);
    const level = stored(before, 'Level', 0);
    const coins = stored(before, 'Money', 100);
    console.log(`after the first stage: level ${level}, coins ${coins}`);

    await page.reload();
    await waitFor('the first frame after the reload', 60, () =>
      page.evaluate(() => window.Module && Module.bloblandsPage && Module.bloblandsPage.firstFrame));
    const after = await prefs(page);
    if (stored(after, 'Level', 0) !== level || stored(after, 'Money', 100) !== coins) {
      fail(`the reload lost progress: level ${stored(after, 'Level', 0)} (was ${level}), ` +
           `coins ${stored(after, 'Money', 100)} (was ${coins})`);
    }
    console.log('after the reload: level and coins kept');
    await tapThrough(page, 'PlayButton');
    const second = await playStage(page, 1, null);
    if (second.level !== level) fail(`the stage after the reload is level ${second.level}, not ${level}`);
    if (second.result !== 'win') fail(`the second stage ended in a ${second.result}`);
    await tapThrough(page, 'WinRewardNextButton');
    await waitFor('the second win to be kept', 60, async () =>
      stored(await prefs(page), 'Level', 0) === level + 1);
    await tapThrough(page, 'PlayButton');
    const third = await waitFor('the third stage to start', 30, async () =>
      (await trace(page)).filter((e) => e.event === 'stage_start')[1]);
    if (third.level !== level + 1) fail(`the third stage is level ${third.level}`);
    console.log(`third stage started: level ${third.level}`);

    const second_tab = await openGame(browser, url);
    const refused = await waitFor('the second tab to answer', 30, () => second_tab.evaluate(() => {
      const notice = document.getElementById('notice');
      return notice && !notice.hidden && /already open/.test(notice.textContent) ?
          notice.textContent : null;
    }));
    const started = await second_tab.evaluate(() => !!(window.Module && Module.bloblandsPage &&
                                                       Module.bloblandsPage.firstFrame));
    if (started) fail('the second tab started a game of its own');
    console.log(`second tab refused: "${refused}"`);
    await screenshot(second_tab, 'web-second-tab.png');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => {
  console.log('browser play: passed');
}, (err) => {
  console.log(`FAILED: ${err.message}`);
  if (!failed) console.log(err.stack);
  console.log(log.slice(-40).join('\n'));
  process.exit(1);
});
