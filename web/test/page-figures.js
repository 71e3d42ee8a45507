// The browser figures of bench/README.md (run by scripts/bench): the game page's time from the
// start of the page to its first frame (median of five fresh loads), and the 700-tile board's
// frame time (board.html, bench/BoardFrames.cpp).
//   node web/test/page-figures.js URL
'use strict';
const puppeteer = require(process.env.KESTRUNE_PUPPETEER || 'puppeteer-core');
const url = process.argv[2];
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.KESTRUNE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=540,960'],
  });
  try {
    const first = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.createBrowserContext();  // a fresh profile: no cache, no saves
      const page = await context.newPage();
      await page.setViewport({ width: 540, height: 960 });
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction('window.kestrune && window.kestrune.firstFrameMs !== null', { timeout: 30000 });
      first.push(await page.evaluate('window.kestrune.firstFrameMs'));
      await context.close();
    }
    console.log(`page first frame median: ${median(first).toFixed(0)} ms`);
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const result = new Promise((resolve) => page.on('console', (m) => {
      if (/board frame/.test(m.text())) resolve(m.text());
    }));
    await page.goto(new URL('board.html', url).href, { waitUntil: 'load' });
    console.log(await Promise.race([result, new Promise((_, no) => setTimeout(() => no(new Error('no board result')), 60000))]));
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(`page figures failed: ${e.message}`);
  process.exit(1);
});
