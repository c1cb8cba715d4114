// Chromium's frames of the text and no-viewBox fixtures in this folder; not run by the tests,
// whose committed frames it made. Like the shared reference-frames.mjs, but a document without
// a viewBox is drawn in its own width and height (at a device scale that makes its short side
// SHORT px) instead of being stretched to a 100 x 100 box, and the browser gets the environment,
// so that FONTCONFIG_FILE gives it the fonts the tests see:
//   FONTCONFIG_FILE=build/test-fonts/fonts.conf \
//   node tests/data/reference-frames.mjs OUT SHORT "MS MS ..." FILE.svg [FILE.svg ...]
// Writes OUT/<name>-<ms>.png. Needs chromium on PATH and playwright-core, found in the folder
// PLAYWRIGHT_DIR names (default /work/browsertools).
import { createRequire } from 'module';
import { readFileSync, writeFileSync, mkdirSync } from 'fs';
import { execSync } from 'child_process';
import { basename, resolve } from 'path';

const require = createRequire((process.env.PLAYWRIGHT_DIR || '/work/browsertools') + '/');
const { chromium } = require('playwright-core');
const [out, shortSide, timeList, ...files] = process.argv.slice(2);
const times = timeList.trim().split(/\s+/).map(Number);
const short = Number(shortSide);
mkdirSync(out, { recursive: true });
const exe = execSync('command -v chromium').toString().trim();
const browser = await chromium.launch({ executablePath: exe, env: process.env,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'] });
for (const file of files) {
  const svg = readFileSync(file, 'utf8');
  const m = svg.match(/viewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)/);
  let page, clip;
  if (m) {
    // As the shared script: the document stretched to a box of the viewBox's aspect.
    const vw = Number(m[3]), vh = Number(m[4]);
    const k = short / Math.min(vw, vh);
    const w = Math.round(vw * k), h = Math.round(vh * k);
    page = await browser.newPage({ viewport: { width: w, height: h } });
    await page.goto('file://' + resolve(file));
    await page.evaluate(([w, h]) => {
      const s = document.querySelector('svg');
      s.setAttribute('width', w); s.setAttribute('height', h);
      s.setAttribute('preserveAspectRatio', 'none');
    }, [w, h]);
    clip = { x: 0, y: 0, width: w, height: h };
  } else {
    // The document's own size in CSS px, then drawn at a device scale.
    const probe = await browser.newPage({ viewport: { width: 2000, height: 2000 } });
    await probe.goto('file://' + resolve(file));
    const [bw, bh] = await probe.evaluate(() => {
      const r = document.querySelector('svg').getBoundingClientRect();
      return [r.width, r.height];
    });
    await probe.close();
    const k = short / Math.min(bw, bh);
    const context = await browser.newContext({ viewport: { width: Math.ceil(bw), height: Math.ceil(bh) },
      deviceScaleFactor: k });
    page = await context.newPage();
    await page.goto('file://' + resolve(file));
    clip = { x: 0, y: 0, width: bw, height: bh };
  }
  await page.evaluate(() => {
    const s = document.querySelector('svg');
    s.style.display = 'block';
    s.pauseAnimations();
  });
  for (const ms of times) {
    await page.evaluate((t) => { document.querySelector('svg').setCurrentTime(t / 1000); }, ms);
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const png = await page.screenshot({ omitBackground: true, clip, scale: 'device' });
    writeFileSync(`${out}/${basename(file, '.svg')}-${ms}.png`, png);
  }
  await page.close();
}
await browser.close();
