// The browser test (scripts/web --test, run by scripts/test). It serves the built folder itself
// on loopback (web/serve.js, as a static host would: no isolation headers) and drives headless
// Chromium through what a player and a host can do to the page:
//   - the server: compression, ETags and caching as web/serve.js promises;
//   - failed loads: each file of the first visit answered 404, or its connection dropped half
//     way, a file cut short, a file that arrives damaged, no WebGL, no memory: each ends in its
//     message with Try again, which nothing later replaces, and Try again then starts the game;
//   - the first visit of a new player: the loading screen until the first frame the player sees
//     (not a flat colour), tutorial map 1 played by clicks to its win, every byte it downloaded
//     counted (under 2 MB gzipped, kestrune.js fetched once); music that goes silent while the
//     tab is hidden and plays on when it is shown; a reload that keeps the progress;
//   - two tabs: the second offers to play here, taking over stops the first, and nothing either
//     wrote is lost when both are closed;
//   - no IndexedDB: the game runs and the player is told progress will not be kept.
// Any console error or page error fails the test, as does a wait that runs out. Screenshots of
// each step go to OUT_DIR.
//   node web/test/browser-test.js WEB_DIR OUT_DIR
'use strict';
const http = require('http');
const path = require('path');
const fs = require('fs');
const zlib = require('zlib');
const { createHandler } = require('../serve.js');

const puppeteer = require(process.env.KESTRUNE_PUPPETEER || 'puppeteer-core');
const webDir = path.resolve(process.argv[2] || 'build-web/web');
const outDir = path.resolve(process.argv[3] || 'build-web/browser-test');
const chromium = process.env.KESTRUNE_CHROMIUM || '/usr/bin/chromium';
const BUDGET = 2e6;  // bytes of the first visit, gzipped

// The viewport is the desktop window's size; the game letterboxes to it the same way.
const W = 540, H = 960;
// Tutorial map 1: one layer of 3 x 3 tiles in the middle of the board. Tutorial map 2: two tiles
// on top of four on top of those nine, and steps that ask for the hint, shuffle and undo
// buttons. Then the win screen's "Next" button.
const layer0 = [];
for (const y of [350, 417, 485]) for (const x of [206, 270, 333]) layer0.push([x, y]);
const tutorial1 = layer0;
const undo = [120, 865], hint = [270, 865], shuffle = [420, 865];
const tutorial2 = [[206, 417], [333, 417], hint, shuffle, undo, [238, 383], [302, 383], [238, 451], [302, 451], ...layer0];
const next = [270, 570];

let passed = 0;
const step = (what) => console.log(`browser: ${what}`);
function expect(ok, what) {
  if (!ok) throw new Error(what);
  ++passed;
}

// ---- servers --------------------------------------------------------------------------------
// The folder as a static host serves it; `fault` may take a request over first (404, a dropped
// connection, damaged bytes, a stall), and `gzipOnly` answers as a host without brotli would.
function startServer(options = {}) {
  const handle = createHandler(webDir);
  const state = { fault: null, requests: [] };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).slice(1) || 'index.html';
    state.requests.push(name);
    const f = state.fault;
    if (f && f.test(name)) {
      f.count = (f.count || 0) + 1;
      const body = fs.readFileSync(path.join(webDir, name));
      if (f.kind === '404') {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      } else if (f.kind === 'drop') {
        res.writeHead(200, { 'Content-Length': body.length, 'Content-Type': 'application/octet-stream' });
        res.write(body.subarray(0, body.length >> 1), () => res.socket.destroy());
      } else if (f.kind === 'short') {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(body.subarray(0, body.length >> 1));
      } else if (f.kind === 'damaged') {
        const bad = Buffer.from(body);
        bad[bad.length >> 1] ^= 0x55;
        res.writeHead(200, { 'Content-Length': bad.length, 'Content-Type': 'application/octet-stream' }).end(bad);
      } else if (f.kind === 'stall') {
        f.release = () => handle(req, res);
      }
      return;
    }
    if (options.gzipOnly) req.headers['accept-encoding'] = 'gzip';
    handle(req, res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    state.url = `http://127.0.0.1:${server.address().port}/`;
    state.close = () => server.close();
    resolve(state);
  }));
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

async function checkServer(url) {
  const manifest = manifestOf(fs.readFileSync(path.join(webDir, 'index.html'), 'utf8'));
  const wasm = manifest.program.wasm.url;
  const page = await get(url);
  expect(page.status === 200 && /no-cache/.test(page.headers['cache-control']) && page.headers.etag,
    `the page is served with no-cache and an ETag: ${JSON.stringify(page.headers)}`);
  expect(!page.headers['cross-origin-opener-policy'] && !page.headers['cross-origin-embedder-policy'],
    'no cross-origin isolation headers: the page must work without them');
  const again = await get(url, { 'If-None-Match': page.headers.etag });
  expect(again.status === 304 && again.body.length === 0, `a known page is answered 304 (got ${again.status})`);
  const cases = [
    ['br, gzip', 'br', (b) => zlib.brotliDecompressSync(b)],
    ['gzip;q=1, br;q=0', 'gzip', (b) => zlib.gunzipSync(b)],
    ['identity', undefined, (b) => b],
  ];
  const raw = fs.readFileSync(path.join(webDir, wasm));
  for (const [accept, encoding, decode] of cases) {
    const r = await get(url + wasm, { 'Accept-Encoding': accept });
    expect(r.headers['content-encoding'] === encoding, `Accept-Encoding "${accept}" gets ${encoding}, not ${r.headers['content-encoding']}`);
    expect(Number(r.headers['content-length']) === r.body.length && decode(r.body).equals(raw),
      `"${accept}": the body is the file, its length the one announced`);
    expect(/max-age=31536000/.test(r.headers['cache-control']) && /immutable/.test(r.headers['cache-control']),
      `a content-hashed file is kept for a year: ${r.headers['cache-control']}`);
  }
  expect((await get(url + 'nothing.here')).status === 404, 'a missing file is 404');
  expect((await get(url + '%2e%2e/%2e%2e/etc/passwd')).status !== 200, 'nothing outside the folder is served');
  step('the server compresses, tags and caches as it should');
}

function manifestOf(html) {
  const m = /var KESTRUNE_MANIFEST = (\{.*?\});\n/.exec(html);
  if (!m) throw new Error('index.html holds no manifest');
  return JSON.parse(m[1]);
}

// ---- pictures ---------------------------------------------------------------------------------
// How many colours a screenshot (8-bit RGB or RGBA PNG, not interlaced) shows on a grid of
// samples: a flat fill shows one.
function coloursIn(png) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), type = png.toString('latin1', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0, b = y ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? px[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      px[y * stride + x] = (line[x] + pred) & 255;
    }
  }
  const seen = new Set();
  for (let y = 5; y < height; y += 20)
    for (let x = 5; x < width; x += 20) {
      const i = y * stride + x * channels;
      seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    }
  return seen.size;
}

// ---- the browser ------------------------------------------------------------------------------
async function newPage(context, errors, { watchErrors = true } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: W, height: H });
  if (watchErrors) {
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  }
  return page;
}
const state = (page) => page.evaluate(() => window.kestrune && {
  state: kestrune.state, failure: kestrune.failure, message: document.getElementById('message').hidden
    ? null : document.getElementById('message-text').textContent,
  button: document.getElementById('message-button').textContent,
  loading: !document.getElementById('loading').hidden,
  notice: document.getElementById('notice').hidden ? null : document.getElementById('notice-text').textContent,
});
async function until(page, fn, what, timeout = 30000, arg) {
  await page.waitForFunction(fn, { timeout, polling: 100 }, arg).catch(() => {
    throw new Error(`${what} (waited ${timeout / 1000} s)`);
  });
}
const running = (page, what) => until(page, () => window.kestrune && kestrune.firstFrameMs !== null, `${what}: no frame shown`);
const record = (page) => page.evaluate(() => {
  try {
    return JSON.parse(JSON.parse(FS.readFile('/save/settings.json', { encoding: 'utf8' })).Data);
  } catch (e) {
    return null;
  }
});
// Plays a tutorial map to its win and "Next". The tutorial lets only its highlighted tile be
// tapped: every tile is tapped in passes, top layer first (taps elsewhere are held back by its
// overlay, taps on covered tiles do nothing) and "Next" tried after each pass, until the record
// says the player went on. Any order wins: three kinds, seven slots.
const where = (r) => r && JSON.stringify([r.chapterPlaying, r.levelPlaying, r.showedTutorial1, r.finishTutorialMap2]);

async function playTutorial(page, tiles, shots) {
  const fresh = await record(page);
  const wentOn = (r) => r && fresh && (r.levelPlaying !== fresh.levelPlaying || r.finishTutorialMap2 !== fresh.finishTutorialMap2);
  let saved = null;
  for (let pass = 0; pass < 8 && !wentOn(saved); ++pass) {
    for (const [x, y] of tiles) {
      await page.mouse.click(x, y);
      await new Promise((r) => setTimeout(r, 450));  // the flight; taps during it are held
    }
    await new Promise((r) => setTimeout(r, 2000));  // the last triple clears, the win screen comes in
    if (shots && pass === 0) await page.screenshot({ path: path.join(outDir, shots) });
    await page.mouse.click(next[0], next[1]);
    for (let i = 0; i < 12 && !wentOn(saved); ++i) {
      await new Promise((r) => setTimeout(r, 250));
      saved = await record(page);
    }
  }
  if (!wentOn(saved)) throw new Error(`the tutorial was not won and left by "Next": ${JSON.stringify(saved)}`);
  return saved;
}

// Each failure in a profile and on a server of its own, all at once.
async function failedLoads(browser) {
  const manifest = manifestOf(fs.readFileSync(path.join(webDir, 'index.html'), 'utf8'));
  const files = [['kestrune.js', manifest.program.js.url], ['kestrune.wasm', manifest.program.wasm.url],
    ['the core package', manifest.packages.find((p) => p.name === 'core').url]];
  const cases = [];
  for (const [what, url] of files) {
    cases.push({ what: `${what} answered 404`, url, kind: '404', text: /could not be downloaded/, tries: 1 });
    cases.push({ what: `${what} dropped half way`, url, kind: 'drop', text: /could not be downloaded/, tries: 3 });
  }
  cases.push({ what: 'the core package cut short, the connection closed as if it were all', url: files[2][1],
    kind: 'short', text: /arrived damaged/, tries: 3 });
  cases.push({ what: 'kestrune.wasm damaged', url: files[1][1], kind: 'damaged', text: /arrived damaged/, tries: 3,
    thenTryAgain: true });
  // What the browser cannot give: WebGL (said before anything is downloaded), the memory.
  cases.push({ what: 'no WebGL', text: /WebGL/, requests: 1, lack: () => {
    HTMLCanvasElement.prototype.getContext = () => null;
  } });
  cases.push({ what: 'no memory for the game', text: /ran out of memory/, requests: 4, lack: () => {
    WebAssembly.instantiate = () => Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory'));
  } });
  await Promise.all(cases.map(async (c) => {
    const server = await startServer();
    const context = await browser.createBrowserContext();
    try {
      const page = await newPage(context, [], { watchErrors: false });
      if (c.lack) await page.evaluateOnNewDocument(c.lack);
      if (c.url) server.fault = { test: (name) => name === c.url, kind: c.kind };
      await page.goto(server.url, { waitUntil: 'load' });
      await until(page, () => window.kestrune && kestrune.failure, `${c.what}: no failure shown`);
      await page.waitForNetworkIdle({ idleTime: 300, timeout: 15000 });  // whatever else was under way has ended
      const s = await state(page);
      expect(c.text.test(s.message || '') && s.button === 'Try again' && !s.loading,
        `${c.what}: the message with Try again, nothing over it: ${JSON.stringify(s)}`);
      if (c.url) expect(server.fault.count === c.tries, `${c.what}: asked ${server.fault.count} times, not ${c.tries}`);
      if (c.requests) expect(server.requests.length === c.requests, `${c.what}: ${server.requests.length} requests`);
      if (c === cases[1]) await page.screenshot({ path: path.join(outDir, '2-failed.png') });
      if (c.thenTryAgain) {
        server.fault = null;  // the connection is back: Try again starts the game
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message-button')]);
        await running(page, 'Try again after a damaged download');
        expect((await state(page)).message === null, 'after Try again the game runs without a message');
      }
    } finally {
      await context.close();
      server.close();
    }
  }));
  step(`${cases.length} failed loads each end in their message with Try again`);
}

// A new player's first visit in tab A: the loading screen, the first frame the player sees, the
// bytes; tutorial 1 played. Tab B opens meanwhile: tab A, hidden, goes silent, and plays on when
// shown. Tab B takes over and plays tutorial 2; both are closed, B first; a third tab, a second
// visit, finds B's progress and asks the server only for the page.
async function visits(browser, server, errors) {
  const context = await browser.createBrowserContext();
  const a = await newPage(context, errors);
  // Keeps the picture of the frame the page reports as the first one the player sees: read in
  // the same task as it was drawn, before the browser shows (and clears) it.
  await a.evaluateOnNewDocument(() => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        const report = m.kestruneFirstFrame;
        if (!report || report.watched) return;
        m.kestruneFirstFrame = function () {
          window.firstFramePicture = document.getElementById('canvas').toDataURL('image/png');
          return report.apply(this, arguments);
        };
        m.kestruneFirstFrame.watched = true;
      },
    });
  });
  const cdp = await a.createCDPSession();
  await cdp.send('Network.enable');
  // Bytes that came over the network: the program's blob made in the page is no download.
  let bytes = 0;
  const fromServer = new Set();
  cdp.on('Network.requestWillBeSent', (e) => { if (/^http/.test(e.request.url)) fromServer.add(e.requestId); });
  cdp.on('Network.loadingFinished', (e) => { if (fromServer.has(e.requestId)) bytes += e.encodedDataLength; });
  // The core package is held back a moment: the loading screen, its bar part way.
  const core = manifestOf(fs.readFileSync(path.join(webDir, 'index.html'), 'utf8')).packages.find((p) => p.name === 'core');
  server.fault = { test: (name) => name === core.url, kind: 'stall' };
  server.requests = [];
  await a.goto(server.url, { waitUntil: 'load' });
  await until(a, () => parseFloat(document.getElementById('progress').style.width) > 0, 'the bar never moved');
  for (let i = 0; i < 50 && !server.fault.release; ++i) await new Promise((r) => setTimeout(r, 100));
  await a.screenshot({ path: path.join(outDir, '1-loading.png') });
  const partWay = await a.evaluate(() => parseFloat(document.getElementById('progress').style.width));
  expect(partWay > 10 && partWay < 90, `the bar counts the program's bytes before the core package's (${partWay} %)`);
  server.fault.release();
  server.fault = null;
  await running(a, 'first visit');
  // The frame the page reported, as it was on the canvas then; and the game a moment later.
  const reported = Buffer.from((await a.evaluate(() => window.firstFramePicture)).split(',')[1], 'base64');
  fs.writeFileSync(path.join(outDir, '3-first-frame.png'), reported);
  const colours = coloursIn(reported);
  expect(colours >= 3, `the first frame reported is more than a flat fill (${colours} colours)`);
  const firstMs = Math.round(await a.evaluate(() => kestrune.firstFrameMs));
  const firstBytes = bytes;
  expect(!(await a.evaluate(() => window.crossOriginIsolated)), 'the page runs without cross-origin isolation');
  await new Promise((r) => setTimeout(r, 800));  // the scene's entrance
  const shown = coloursIn(await a.screenshot({ path: path.join(outDir, '4-tutorial1.png') }));
  expect(shown > 8, `the game shows a moment after its first frame (${shown} colours)`);
  if (errors.length) throw new Error(errors.join('; '));

  const savedByA = await playTutorial(a, tutorial1, '5-playing.png');
  await until(a, () => kestrune.savesWritten > 0, 'the save never reached IndexedDB', 10000);
  await new Promise((r) => setTimeout(r, 1500));
  await a.screenshot({ path: path.join(outDir, '6-tutorial2.png') });
  const js = server.requests.filter((r) => /^kestrune\.[0-9a-f]{16}\.js$/.test(r)).length;
  expect(js === 1, `kestrune.js fetched once (${js} times)`);
  expect(firstBytes < BUDGET && bytes < BUDGET,
    `the first visit downloads under 2 MB gzipped: ${firstBytes} bytes to the first frame, ${bytes} with tutorial 1`);
  step(`first visit: first frame ${firstMs} ms after the page started, ${(firstBytes / 1e6).toFixed(3)} MB to it, ` +
    `${(bytes / 1e6).toFixed(3)} MB with tutorial 1 played (gzipped, headers included; ${server.requests.length} requests)`);
  if (errors.length) throw new Error(errors.join('; '));

  // Music plays in tab A; tab B comes to the front: A is hidden and silent until it is shown.
  await a.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode, play = node.onaudioprocess;
    window.heard = 0;
    node.onaudioprocess = (e) => {
      play(e);
      const samples = e.outputBuffer.getChannelData(0);
      for (let i = 0; i < samples.length; i += 16) if (samples[i] !== 0) { ++window.heard; break; }
    };
  });
  await until(a, () => window.heard > 3 && Module.SDL2.audioContext.state === 'running', 'no music was heard', 10000);
  const b = await newPage(context, errors);
  await b.bringToFront();
  await until(a, () => document.visibilityState === 'hidden' && Module.SDL2.audioContext.state === 'suspended',
    'the hidden tab did not go silent', 10000);
  const heardHidden = await a.evaluate(() => window.heard);
  await b.goto(server.url, { waitUntil: 'load' });
  await until(b, () => kestrune.state === 'waiting', 'tab B did not see the game open in tab A');
  expect((await a.evaluate(() => window.heard)) === heardHidden, 'nothing is played while the tab is hidden');
  const offered = await state(b);
  expect(/open in another tab/.test(offered.message) && offered.button === 'Play here',
    `tab B offers to play here: ${JSON.stringify(offered)}`);
  await b.screenshot({ path: path.join(outDir, '7-second-tab.png') });
  await a.bringToFront();
  await until(a, (n) => document.visibilityState === 'visible' && Module.SDL2.audioContext.state === 'running' &&
    window.heard > n + 3, 'the music did not come back when the tab was shown', 10000, heardHidden);
  step('a hidden tab goes silent and plays on when shown');

  await b.bringToFront();
  await b.click('#message-button');
  await running(b, 'tab B after taking over');
  await until(a, () => kestrune.state === 'stopped', 'tab A did not stop');
  const stopped = await state(a);
  expect(/now open in another tab/.test(stopped.message) && stopped.button === 'Play here',
    `tab A says it stopped: ${JSON.stringify(stopped)}`);
  await a.bringToFront();
  await a.screenshot({ path: path.join(outDir, '8-first-tab-stopped.png') });
  await b.bringToFront();
  expect(where(await record(b)) === where(savedByA), 'tab B goes on from what tab A saved');

  // Tab B plays tutorial 2 (a record tab A never had), then is hidden, which writes everything
  // back, as a player switching away would make it.
  await new Promise((r) => setTimeout(r, 1000));  // the scene's entrance
  const savedByB = await playTutorial(b, tutorial2);
  const writes = await b.evaluate(() => kestrune.savesWritten);
  await a.bringToFront();
  await until(b, (n) => kestrune.savesWritten > n, 'tab B did not write back when hidden', 10000, writes);
  // Closed in the order that lost the later tab's progress: B, then the stopped A.
  await b.close();
  await a.close();
  const before = new Set(server.requests);
  server.requests = [];
  const c = await newPage(context, errors);
  await c.goto(server.url, { waitUntil: 'load' });
  await running(c, 'a third tab after both closed');
  const kept = await record(c);
  expect(where(kept) === where(savedByB), `tab B's progress survives both tabs closing: ${where(kept)}, not ${where(savedByB)}`);
  // Packages the first tabs never needed may come; nothing they fetched is fetched again.
  const again = server.requests.filter((r) => before.has(r));
  expect(again.length === 1 && again[0] === 'index.html', `a second visit asks again only for the page: ${again.join(', ')}`);
  await new Promise((r) => setTimeout(r, 1000));
  await c.screenshot({ path: path.join(outDir, '9-second-visit.png') });
  step('two tabs: the second takes over, the first stops, nothing written by either is lost; a second visit asks only for the page');
  await context.close();
}

async function noIndexedDb(browser, server, errors) {
  const context = await browser.createBrowserContext();
  const page = await newPage(context, errors);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
  });
  await page.goto(server.url, { waitUntil: 'load' });
  await running(page, 'without IndexedDB');
  const s = await state(page);
  expect(/will not be kept/.test(s.notice || '') && s.message === null,
    `without IndexedDB the game runs and says progress will not be kept: ${JSON.stringify(s)}`);
  await new Promise((r) => setTimeout(r, 800));
  await page.screenshot({ path: path.join(outDir, '10-no-indexeddb.png') });
  step('without IndexedDB the player is told progress will not be kept');
  await context.close();
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const plain = await startServer();
  const gzip = await startServer({ gzipOnly: true });
  const errors = [];
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', `--window-size=${W},${H}`,
      '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    await checkServer(plain.url);
    await Promise.all([failedLoads(browser), noIndexedDb(browser, plain, errors)]);
    await visits(browser, gzip, errors);
    if (errors.length) throw new Error(errors.join('; '));
  } finally {
    await browser.close();
    plain.close();
    gzip.close();
  }
}

main().then(
  () => {
    console.log(`browser: 1 passed, 0 failed (${passed} checks); screenshots in ${outDir}`);
  },
  (e) => {
    console.error(`browser test failed: ${e.message}`);
    console.log('browser: 0 passed, 1 failed');
    process.exit(1);
  });
