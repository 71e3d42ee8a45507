// The browser figures of bench/README.md (run by scripts/bench, or by hand):
//   node web/test/page-figures.js WEB_DIR [BENCH_DIR]
// with $KESTRUNE_DESKTOP_GAME (the desktop build's program) and $DISPLAY (an X server, Xvfb) for
// the side-by-side rows. It serves WEB_DIR itself on loopback (web/serve.js) and prints:
// - the first visit: bytes (gzipped, as the requests saw them), the page's start to the first
//   frame the player sees (median of five fresh profiles);
// - level 1 with tiles moving (every cell of the board tapped, one every 200 ms, as a player
//   taps): CPU of the browser's renderer process (and of its GPU process, where SwiftShader
//   draws) against the desktop build's process on the same taps under Xvfb, alternating, three
//   of each; and the median time of the page's animation-frame callbacks meanwhile;
// - a still screen: the renderer's CPU and the callbacks' median time;
// - with BENCH_DIR, the 700-tile board's frame time (board.html, bench/BoardFrames.cpp).
'use strict';
const http = require('http');
const path = require('path');
const fs = require('fs');
const { spawn, execFileSync } = require('child_process');
const { createHandler } = require('../serve.js');

const puppeteer = require(process.env.KESTRUNE_PUPPETEER || 'puppeteer-core');
const webDir = path.resolve(process.argv[2] || 'build-web/web');
const benchDir = process.argv[3] ? path.resolve(process.argv[3]) : null;
const desktop = process.env.KESTRUNE_DESKTOP_GAME;
const W = 540, H = 960;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const cpuOf = (pid) => {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / TICK;  // utime + stime, seconds
};

// A player past both tutorials, on chapter 1's level 1.
const record = JSON.stringify({
  Data: JSON.stringify({
    firstTime: false, currentLanguageCode: 'en', chapterPlaying: 0, levelPlaying: 0, playCount: 3,
    chapterDatas: [0, 1, 2, 3, 4, 5, 6].map((id) => ({ id, unlocked: id === 0, unlockedLevel: id ? -1 : 0, clearLevel: -1 })),
    musicOn: true, sfxOn: true, showedTutorial1: true, showedTutorial2: true, finishTutorialMap2: true,
    undoCount: 4, hintCount: 4, shuffleCount: 4,
  }),
});
// Level 1's cells: 7 x 7 around the board's middle, row by row.
const cells = [];
for (const y of [222, 289, 357, 424, 491, 559, 626]) for (const x of [80, 143, 206, 270, 333, 396, 459]) cells.push([x, y]);
const TAP_MS = 200;

function serve() {
  const server = http.createServer(createHandler(webDir));
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  return puppeteer.launch({
    executablePath: process.env.KESTRUNE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', `--window-size=${W},${H}`,
      '--autoplay-policy=no-user-gesture-required'],
  });
}
// Chromium's processes of one kind (renderer, gpu-process) under the browser.
function processes(browser, type) {
  const all = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args=']).toString().trim().split('\n')
    .map((l) => /^\s*(\d+)\s+(\d+)\s+(.*)$/.exec(l)).filter(Boolean).map((m) => ({ pid: +m[1], ppid: +m[2], args: m[3] }));
  const mine = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (mine.has(p.ppid) && !mine.has(p.pid)) { mine.add(p.pid); grew = true; }
  }
  return all.filter((p) => mine.has(p.pid) && p.args.includes(`--type=${type}`)).map((p) => p.pid);
}
const cpuOfAll = (pids) => pids.reduce((n, pid) => n + cpuOf(pid), 0);

// Times every animation-frame callback of the page (the game's frames).
function timeFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.frameMs = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.frameMs.push(performance.now() - start);
  });
}

async function firstVisit(browser, url) {
  const first = [];
  let bytes = 0;
  for (let i = 0; i < 5; ++i) {
    const context = await browser.createBrowserContext();  // a fresh profile: no cache, no saves
    const page = await context.newPage();
    await page.setViewport({ width: W, height: H });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let got = 0;
    const net = new Set();
    cdp.on('Network.requestWillBeSent', (e) => { if (/^http/.test(e.request.url)) net.add(e.requestId); });
    cdp.on('Network.loadingFinished', (e) => { if (net.has(e.requestId)) got += e.encodedDataLength; });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction('window.kestrune && kestrune.firstFrameMs !== null', { timeout: 30000 });
    first.push(await page.evaluate('kestrune.firstFrameMs'));
    bytes = got;
    await context.close();
  }
  console.log(`page first frame median: ${median(first).toFixed(0)} ms (${first.map((v) => v.toFixed(0)).join(', ')})`);
  console.log(`first visit bytes: ${bytes} (to the first frame, as served: brotli where the browser asks)`);
}

// One browser run of level 1 with its taps: renderer and GPU CPU seconds, frame callback median.
async function browserLevel1(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: W, height: H });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.kestrune && kestrune.firstFrameMs !== null', { timeout: 30000 });
  await page.evaluate((r) => new Promise((done) => {
    FS.writeFile('/save/settings.json', r);
    FS.syncfs(false, done);
  }), record);
  await page.evaluateOnNewDocument(timeFrames);
  await page.evaluateOnNewDocument(() => {
    let m;
    Object.defineProperty(window, 'Module', {
      configurable: true, get: () => m,
      set: (v) => { m = v; if (!v.arguments) v.arguments = ['--scene', 'Gameplay', '--seed', '1']; },
    });
  });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.kestrune && kestrune.firstFrameMs !== null', { timeout: 30000 });
  await sleep(1500);  // the entrance
  const renderers = processes(browser, 'renderer'), gpu = processes(browser, 'gpu-process');
  await page.evaluate(() => { window.frameMs = []; });
  const r0 = cpuOfAll(renderers), g0 = cpuOfAll(gpu), t0 = Date.now();
  for (const [x, y] of cells) {
    await page.mouse.click(x, y);
    await sleep(TAP_MS);
  }
  const seconds = (Date.now() - t0) / 1000;
  const moving = { renderer: (cpuOfAll(renderers) - r0) / seconds, gpu: (cpuOfAll(gpu) - g0) / seconds,
    frameMs: median(await page.evaluate(() => window.frameMs)), frames: await page.evaluate(() => window.frameMs.length) / seconds };
  // Still: the win screen settled, nothing moving.
  await sleep(3000);
  await page.evaluate(() => { window.frameMs = []; });
  const s0 = cpuOfAll(renderers), s1 = Date.now();
  await sleep(5000);
  const still = { renderer: (cpuOfAll(renderers) - s0) / ((Date.now() - s1) / 1000),
    frameMs: median(await page.evaluate(() => window.frameMs)) };
  await context.close();
  return { moving, still };
}

// The desktop build on the same save and taps, in a window under $DISPLAY.
async function desktopLevel1() {
  const dir = fs.mkdtempSync('/tmp/kestrune-figures-');
  fs.writeFileSync(path.join(dir, 'settings.json'), record);
  const game = spawn(desktop, ['--data-dir', dir, '--scene', 'Gameplay', '--seed', '1', '--window', `${W}x${H}`],
    { stdio: 'ignore' });
  try {
    let win = '';
    for (let i = 0; i < 100 && !win; ++i) {
      await sleep(100);
      try {
        win = execFileSync('xdotool', ['search', '--pid', String(game.pid), '--onlyvisible', '--name', 'Kestrune']).toString().trim().split('\n')[0];
      } catch (e) {}
    }
    if (!win) throw new Error('the desktop game opened no window');
    await sleep(2500);  // start-up and the entrance, as the page's first frame plus its entrance
    const c0 = cpuOf(game.pid), t0 = Date.now();
    for (const [x, y] of cells) {
      execFileSync('xdotool', ['mousemove', '--window', win, String(x), String(y), 'click', '1']);
      await sleep(TAP_MS);
    }
    return (cpuOf(game.pid) - c0) / ((Date.now() - t0) / 1000);
  } finally {
    game.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function board(browser) {
  const server = http.createServer(createHandler(benchDir));
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const page = await browser.newPage();
  await page.setViewport({ width: W, height: H });
  const result = new Promise((resolve) => page.on('console', (m) => {
    if (/board frame/.test(m.text())) resolve(m.text());
  }));
  await page.goto(`http://127.0.0.1:${server.address().port}/board.html`, { waitUntil: 'load' });
  console.log(await Promise.race([result, sleep(60000).then(() => 'board frame: no result')]));
  server.close();
}

(async () => {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    await firstVisit(browser, url);
    const rows = [];
    for (let i = 0; i < 3; ++i) {
      const b = await browserLevel1(browser, url);
      const d = desktop && process.env.DISPLAY ? await desktopLevel1() : NaN;
      rows.push({ b, d });
      console.log(`level 1 moving, run ${i + 1}: browser renderer ${(100 * b.moving.renderer).toFixed(0)} %, ` +
        `its GPU process ${(100 * b.moving.gpu).toFixed(0)} %, frame callbacks ${b.moving.frameMs.toFixed(2)} ms median ` +
        `(${b.moving.frames.toFixed(0)} a second); desktop ${(100 * d).toFixed(0)} %; ` +
        `still: renderer ${(100 * b.still.renderer).toFixed(1)} %, callbacks ${b.still.frameMs.toFixed(2)} ms`);
    }
    const ratio = rows.map((r) => r.b.moving.renderer / r.d);
    console.log(`level 1 moving: renderer / desktop ${median(ratio).toFixed(2)} x (${ratio.map((v) => v.toFixed(2)).join(', ')})`);
    if (benchDir) await board(browser);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`page figures failed: ${e.message}`);
  process.exit(1);
});
