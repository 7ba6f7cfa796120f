// Plays the browser build in headless Chromium the way a phone player would: loads the page at
// 540x960 with touch, taps PLAY, drags the slime along a careful path to the win screen, checks
// the result line the game prints to the console and a screenshot of the win screen, reloads to
// see the coin balance kept in IndexedDB, and measures frames per second and the time to the
// first frame. Its last two lines are the result line and the frames per second.
//
//   node tests/web/play.mjs [--dir build/web] [--level 0] [--script FILE] [--out DIR]
//                           [--timeout SECONDS] [--fps-seconds SECONDS] [--native-fps N]
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { gzipSync } from 'node:zlib';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve, dirname, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const WIDTH = 540;
const HEIGHT = 960;
const MOVE_STEP_SECONDS = 1 / 60;

function parseArguments(argv) {
  const options = {
    dir: join(ROOT, 'build/web'),
    level: 0,
    script: join(ROOT, 'docs/scripts/careful_level1.json'),
    out: null,
    timeout: 240,
    fpsSeconds: 5,
    nativeFps: null,
    query: '',
    minColours: 64,
  };
  for (let i = 2; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (value === undefined) fail(`${flag}: expected a value after it`);
    switch (flag) {
      case '--dir': options.dir = resolve(value); break;
      case '--level': options.level = Number(value); break;
      case '--script': options.script = resolve(value); break;
      case '--out': options.out = resolve(value); break;
      case '--timeout': options.timeout = Number(value); break;
      case '--fps-seconds': options.fpsSeconds = Number(value); break;
      case '--native-fps': options.nativeFps = Number(value); break;
      case '--query': options.query = value; break;
      case '--min-colours': options.minColours = Number(value); break;
      default: fail(`unknown flag ${flag} (known: --dir --level --script --out --timeout --fps-seconds --native-fps --query --min-colours)`);
    }
  }
  return options;
}

class TestFailure extends Error {}

// Thrown so that the browser closes and the console is written before the run exits.
function fail(message) {
  throw new TestFailure(message);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// The build folder on an ephemeral port of 127.0.0.1: nothing outside it is served.
function serve(dir) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? `${path}index.html` : path));
    if (!(file === dir || file.startsWith(dir + sep)) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    response.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  fail('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM to its path)');
  return '';
}

// The careful script's taps and drags as touches on the page, at the script's times from the
// first frame. Points beyond the screen are held at its edge: a finger cannot leave the glass.
function touchTimeline(scriptPath) {
  const script = JSON.parse(readFileSync(scriptPath, 'utf8'));
  if (script.format !== 'slimeline-input-script') fail(`${scriptPath}: /format: expected "slimeline-input-script"`);
  const clamp = ([x, y]) => ({ x: Math.min(WIDTH - 1, Math.max(0, x)), y: Math.min(HEIGHT - 1, Math.max(0, y)) });
  const events = [];
  for (const [index, action] of script.actions.entries()) {
    if (action.tap) {
      events.push({ at: action.at, type: 'touchStart', point: clamp(action.tap) });
      events.push({ at: action.at + 0.05, type: 'touchEnd' });
    } else if (action.drag) {
      const from = clamp(action.drag.from);
      const to = clamp(action.drag.to);
      const seconds = action.drag.seconds ?? 0;
      events.push({ at: action.at, type: 'touchStart', point: from });
      const steps = Math.max(1, Math.round(seconds / MOVE_STEP_SECONDS));
      for (let s = 1; s <= steps; ++s) {
        const t = s / steps;
        events.push({
          at: action.at + seconds * t,
          type: 'touchMove',
          point: { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t },
        });
      }
      events.push({ at: action.at + seconds + 0.02, type: 'touchEnd' });
    } else {
      fail(`${scriptPath}: /actions/${index}: expected a tap or a drag`);
    }
  }
  return events.sort((a, b) => a.at - b.at);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function waitFor(page, what, predicate, seconds, consoleTail) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(predicate).catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) {
      fail(`${what}: not seen within ${seconds} s. Last console lines:\n${consoleTail().join('\n')}`);
    }
    await sleep(100);
  }
}

// A screenshot's pixels (RGBA, row by row), decoded by the page's own canvas and handed back.
async function pixelsOf(page, png) {
  const { width, height, raw } = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    // Back as base64: a plain array of millions of numbers is slow to pass.
    let binary = '';
    const CHUNK = 0x8000;
    for (let i = 0; i < data.length; i += CHUNK) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + CHUNK));
    }
    return { width: image.width, height: image.height, raw: btoa(binary) };
  }, png.toString('base64'));
  return { width, height, data: Buffer.from(raw, 'base64') };
}

// The screenshot's colours: how many distinct colours (16 levels a channel), how much the
// commonest covers, the win screen's gold title (in the top quarter) and pink stage badge (in the
// top third), and the slime's green (reported only: a body that won short shows little of it).
async function countColours(page, png) {
  const { width, height, data } = await pixelsOf(page, png);
  const counts = new Map();
  let gold = 0, pink = 0, green = 0;
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
    const row = Math.floor(i / 4 / width) / height;
    const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
    if (row < 0.25 && r > 220 && g > 160 && g < 235 && b < 130) gold += 1;
    if (row < 0.34 && r > 200 && g < 130 && b > 90 && b < 180) pink += 1;
    if (g > 170 && r < 160 && b < 190 && g > r + 40) green += 1;
  }
  const pixels = data.length / 4;
  const commonest = Math.max(...counts.values()) / pixels;
  return { distinct: counts.size, commonest, gold: gold / pixels, pink: pink / pixels, green: green / pixels };
}

// How much of two screenshots differs (pixels with a channel more than 24 apart).
async function differingShare(page, first, second) {
  const [x, y] = [(await pixelsOf(page, first)).data, (await pixelsOf(page, second)).data];
  let differing = 0;
  for (let i = 0; i < x.length; i += 4) {
    if (Math.abs(x[i] - y[i]) > 24 || Math.abs(x[i + 1] - y[i + 1]) > 24 || Math.abs(x[i + 2] - y[i + 2]) > 24) differing += 1;
  }
  return differing / (x.length / 4);
}

// The pause screen's orange RESTART button in the bottom quarter.
async function orangeBelow(page, png) {
  const { width, height, data } = await pixelsOf(page, png);
  const top = Math.floor(height * 0.75);
  let orange = 0;
  for (let i = top * width * 4; i < data.length; i += 4) {
    if (data[i] > 220 && data[i + 1] > 110 && data[i + 1] < 180 && data[i + 2] < 90) orange += 1;
  }
  return orange / (width * (height - top));
}

// The tab hidden and shown again as the browser tells the page (document.hidden and the
// visibilitychange event); the test's own tab stays on screen, so frames go on meanwhile.
async function hideAndShow(page, hiddenMs) {
  const setHidden = (hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', {
      configurable: true,
      get: () => (hidden ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  };
  await page.evaluate(setHidden, true);
  await sleep(hiddenMs);
  await page.evaluate(setHidden, false);
}

function sizeLine(dir) {
  const parts = [];
  let rawTotal = 0, gzipTotal = 0;
  for (const name of ['slimeline.wasm', 'slimeline.data', 'slimeline.js']) {
    const file = join(dir, name);
    if (!existsSync(file)) continue;
    const bytes = readFileSync(file);
    const gz = gzipSync(bytes, { level: 9 }).length;
    rawTotal += bytes.length;
    gzipTotal += gz;
    parts.push(`${name}=${(bytes.length / 1e6).toFixed(2)}MB(gz ${(gz / 1e6).toFixed(2)}MB)`);
  }
  parts.push(`total=${(rawTotal / 1e6).toFixed(2)}MB(gz ${(gzipTotal / 1e6).toFixed(2)}MB)`);
  return `sizes: ${parts.join(' ')}`;
}

async function main() {
  const options = parseArguments(process.argv);
  if (!existsSync(join(options.dir, 'index.html'))) fail(`${options.dir}/index.html: missing (run make web first)`);
  const timeline = touchTimeline(options.script);
  const server = await serve(options.dir);
  const url = `http://127.0.0.1:${server.address().port}/index.html?level=${options.level}${options.query ? `&${options.query}` : ''}`;
  const profile = mkdtempSync(join(tmpdir(), 'slimeline-chromium-'));
  const out = options.out || mkdtempSync(join(tmpdir(), 'slimeline-web-'));
  mkdirSync(out, { recursive: true });

  const consoleLines = [];
  const consoleTail = () => consoleLines.slice(-25);
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(),
      headless: true,
      args: [
        '--headless=new',
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        '--ignore-gpu-blocklist',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--autoplay-policy=user-gesture-required',
      ],
      viewport: { width: WIDTH, height: HEIGHT },
      deviceScaleFactor: 1,
      hasTouch: true,
      isMobile: true,
    });
    const page = context.pages()[0] || (await context.newPage());
    page.on('console', (message) => {
      consoleLines.push(`[${message.type()}] ${message.text()}`);
    });
    page.on('pageerror', (error) => consoleLines.push(`[pageerror] ${error.message}`));
    const cdp = await context.newCDPSession(page);

    // First load: the page, the wasm, the content and the saves, up to the first frame.
    await page.goto(url);
    const firstFrameMs = await waitFor(
      page, 'the first frame',
      () => window.slimelinePage && window.slimelinePage.firstFrameAt !== null &&
        window.slimelinePage.firstFrameAt - window.slimelinePage.startedAt,
      options.timeout, consoleTail,
    );
    const problem = await page.evaluate(() => !document.getElementById('problem').hidden);
    if (problem) fail(`the page shows a problem: ${await page.textContent('#problem-text')}`);
    // SwiftShader draws every pixel on the CPU: multisampling there would halve the frame rate.
    if (!consoleLines.some((line) => line.includes('software WebGL: drawing without multisampling'))) {
      fail('on SwiftShader the game kept multisampling (no "software WebGL" line on the console)');
    }

    // The script, in real time from the first frame; the frames of the first seconds are counted.
    // Headless Chromium lets sound start without a touch; a phone's browser does not. The sound is
    // stopped as a phone would hold it, and the player's first touch must start it.
    const soundBefore = await page.evaluate(async () => {
      await Promise.all(window.slimelinePage.audioContexts.map((c) => c.suspend()));
      return window.slimelinePage.audioContexts.map((c) => c.state);
    });
    const started = Date.now();
    const fpsFrom = 1.0;
    let framesAt = null, fps = null;
    for (const event of timeline) {
      const wait = started + event.at * 1000 - Date.now();
      if (wait > 0) await sleep(wait);
      const elapsed = (Date.now() - started) / 1000;
      if (framesAt === null && elapsed >= fpsFrom) {
        framesAt = { t: Date.now(), frames: await page.evaluate(() => window.slimelinePage.frames) };
      }
      if (framesAt && fps === null && elapsed >= fpsFrom + options.fpsSeconds) {
        const frames = await page.evaluate(() => window.slimelinePage.frames);
        fps = ((frames - framesAt.frames) * 1000) / (Date.now() - framesAt.t);
      }
      await cdp.send('Input.dispatchTouchEvent', {
        type: event.type,
        touchPoints: event.point ? [{ x: event.point.x, y: event.point.y, id: 1 }] : [],
      });
    }

    const soundAfter = await page.evaluate(() => window.slimelinePage.audioContexts.map((c) => c.state));
    console.log(`sound: before the first touch [${soundBefore.join(', ')}], after it [${soundAfter.join(', ')}]`);
    if (soundAfter.length > 0 && !soundAfter.includes('running')) fail('the first touch did not start the sound');
    const resultLine = await waitFor(
      page, 'the result line (level=... result=...) on the console',
      () => window.slimelinePage.results.length > 0 && window.slimelinePage.results[0],
      options.timeout, consoleTail,
    );
    if (fps === null && framesAt) {
      const frames = await page.evaluate(() => window.slimelinePage.frames);
      fps = ((frames - framesAt.frames) * 1000) / (Date.now() - framesAt.t);
    }
    if (!/\bresult=win\b/.test(resultLine)) fail(`the run did not win: ${resultLine}`);

    // The win screen settles (its panel slides in, the coins fly), then it is looked at.
    await sleep(2500);
    const png = await page.screenshot({ path: join(out, 'win.png') });
    const colours = await countColours(page, png);
    console.log(
      `screenshot: ${join(out, 'win.png')} distinct=${colours.distinct} commonest=${(colours.commonest * 100).toFixed(1)}% ` +
        `gold=${(colours.gold * 100).toFixed(2)}% pink=${(colours.pink * 100).toFixed(2)}% green=${(colours.green * 100).toFixed(2)}%`,
    );
    if (colours.distinct < options.minColours || colours.commonest > 0.8) {
      fail(`the screenshot looks blank (${colours.distinct} colours, the commonest covers ${(colours.commonest * 100).toFixed(0)}%)`);
    }
    if (colours.gold < 0.005 || colours.pink < 0.002) {
      fail('the screenshot lacks the win screen\'s gold title or its pink stage badge');
    }

    // The balance as the game saved it, then again after a reload from IndexedDB.
    const readBalance = () =>
      page.evaluate(() => {
        const fs = window.Module.FS || window.FS;
        try {
          const prefs = JSON.parse(new TextDecoder().decode(fs.readFile('/save/prefs.json')));
          return prefs.values.PlayerMoney ?? 0;
        } catch {
          return null;
        }
      });
    const balance = await readBalance();
    if (!(balance > 0)) fail(`after a win the saved balance is ${balance}, expected some coins`);
    await waitFor(page, 'the saves flushed to IndexedDB',
      () => window.slimelinePage.flusher && window.slimelinePage.flusher.state.flushes > 0 && !window.slimelinePage.flusher.busy(),
      30, consoleTail);
    await page.reload();
    await waitFor(page, 'the first frame after the reload',
      () => window.slimelinePage && window.slimelinePage.firstFrameAt !== null, options.timeout, consoleTail);
    const reloaded = await readBalance();
    if (reloaded !== balance) fail(`the balance was ${balance} before the reload and ${reloaded} after it`);
    console.log(`saves: balance ${balance} kept across a reload`);

    // A run whose tab is hidden comes back to the pause screen, standing still.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 270, y: 740, id: 1 }] });
    await sleep(50);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(3000);
    const running = await page.screenshot();
    await hideAndShow(page, 700);
    await sleep(1200);
    const paused = await page.screenshot({ path: join(out, 'paused.png') });
    await sleep(1500);
    const later = await page.screenshot();
    const moved = await differingShare(page, running, paused);
    const still = await differingShare(page, paused, later);
    const orange = await orangeBelow(page, paused);
    console.log(
      `hidden tab: ${(moved * 100).toFixed(1)}% changed to the pause screen, ${(still * 100).toFixed(2)}% in 1.5 s after, ` +
        `restart button ${(orange * 100).toFixed(2)}% of the bottom quarter`,
    );
    if (orange < 0.01) fail('after the tab was hidden and shown again, no pause screen (its orange RESTART button) is seen');
    if (still > 0.02) fail(`the run went on under the pause screen (${(still * 100).toFixed(1)}% of the screen changed)`);

    console.log(sizeLine(options.dir));
    console.log(`load to first frame: ${Math.round(firstFrameMs)} ms`);
    if (options.nativeFps) {
      console.log(`fps native=${options.nativeFps.toFixed(1)} browser=${fps.toFixed(1)} ratio=${(fps / options.nativeFps).toFixed(2)} (540x960, SwiftShader)`);
    }
    console.log(resultLine);
    console.log(`fps=${fps.toFixed(1)}`);
  } finally {
    writeFileSync(join(out, 'console.txt'), `${consoleLines.join('\n')}\n`);
    if (context) await context.close().catch(() => {});
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`test-web: FAILED: ${error instanceof TestFailure ? error.message : error.stack || error}`);
  process.exit(1);
});
