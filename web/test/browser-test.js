// The browser test (scripts/web --test, run by scripts/test): headless Chromium opens the served
// build, a new player plays tutorial map 1 by clicks to its win and goes on, the page is
// reloaded, and the progress must still be there (read back from IndexedDB). Any console error
// or page error fails the test. Screenshots of each step go to OUT_DIR.
//   node web/test/browser-test.js URL OUT_DIR
'use strict';
const path = require('path');
const fs = require('fs');

const puppeteerPath = process.env.KESTRUNE_PUPPETEER;
const puppeteer = require(puppeteerPath || 'puppeteer-core');
const url = process.argv[2];
const outDir = process.argv[3] || '.';
const chromium = process.env.KESTRUNE_CHROMIUM || '/usr/bin/chromium';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The viewport is the desktop window's size; the game letterboxes to it the same way.
const W = 540, H = 960;
// Tutorial map 1: one layer of 3 x 3 tiles in the middle of the board, then the win screen's
// "Next" button.
const tiles = [];
for (const y of [350, 417, 485]) for (const x of [206, 270, 333]) tiles.push([x, y]);
const next = [270, 570];

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const errors = [];
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', `--window-size=${W},${H}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: W, height: H });
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
    const check = (step) => {
      if (errors.length) throw new Error(`${step}: ${errors.join('; ')}`);
    };
    const record = () =>
      page.evaluate(() => {
        try {
          const file = JSON.parse(FS.readFile('/save/settings.json', { encoding: 'utf8' }));
          return JSON.parse(file.Data);
        } catch (e) {
          return null;
        }
      });
    const started = async (step) => {
      await page.waitForFunction('window.kestrune && window.kestrune.firstFrameMs !== null', { timeout: 30000 })
        .catch(() => { throw new Error(`${step}: the game showed no frame within 30 s`); });
      await sleep(800);  // the scene's entrance
    };

    await page.goto(url, { waitUntil: 'load' });
    await started('first load');
    console.log(`browser: first frame ${Math.round(await page.evaluate('window.kestrune.firstFrameMs'))} ms after the page started`);
    await page.screenshot({ path: path.join(outDir, '1-tutorial1.png') });
    check('first load');
    // Where the player is: the level they play and how far the tutorial went.
    const where = (r) => r && JSON.stringify([r.chapterPlaying, r.levelPlaying, r.showedTutorial1, r.finishTutorialMap2]);
    const fresh = await record();
    if (fresh && (fresh.levelPlaying !== 0 || fresh.finishTutorialMap2)) throw new Error('a new player starts past tutorial 1');

    // The tutorial lets only its highlighted tile be tapped: tap every tile in passes (taps
    // elsewhere are held back by its overlay) and try "Next" after each pass, until the record
    // says the player went on. Any order of the nine wins: three kinds, seven slots.
    const wentOn = (r) => r && r.showedTutorial1 && r.levelPlaying !== (fresh ? fresh.levelPlaying : 0);
    let saved = null;
    for (let pass = 0; pass < 8 && !wentOn(saved); ++pass) {
      for (const [x, y] of tiles) {
        await page.mouse.click(x, y);
        await sleep(450);
      }
      await sleep(2000);  // the last triple clears, the win screen comes in
      if (pass === 0 || !fs.existsSync(path.join(outDir, '2-win.png'))) {
        await page.screenshot({ path: path.join(outDir, '2-win.png') });
      }
      await page.mouse.click(next[0], next[1]);
      for (let i = 0; i < 12 && !wentOn(saved); ++i) {
        await sleep(250);
        saved = await record();
      }
    }
    check('playing tutorial 1');
    if (!wentOn(saved)) {
      throw new Error(`tutorial 1 was not won and left by "Next": ${JSON.stringify(saved)}`);
    }
    await page.waitForFunction('window.kestrune.savesWritten > 0', { timeout: 10000 })
      .catch(() => { throw new Error('the save never reached IndexedDB'); });
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, '3-tutorial2.png') });
    check('going on to tutorial 2');

    await page.reload({ waitUntil: 'load' });
    await started('reload');
    await page.screenshot({ path: path.join(outDir, '4-after-reload.png') });
    const reloaded = await record();
    if (where(reloaded) !== where(saved)) {
      throw new Error(`after the reload the progress is gone: ${where(reloaded)} instead of ${where(saved)}`);
    }
    check('reload');
    console.log(`browser: tutorial 1 won, progress kept over a reload (level ${reloaded.levelPlaying}); screenshots in ${outDir}`);
  } finally {
    await browser.close();
  }
}

main().then(
  () => {
    console.log('browser: 1 passed, 0 failed');
  },
  (e) => {
    console.error(`browser test failed: ${e.message}`);
    console.log('browser: 0 passed, 1 failed');
    process.exit(1);
  });
