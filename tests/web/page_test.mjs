// The browser build in Debian's Chromium: one group of checks a run.
//   node page_test.mjs GROUP SITE_DIR PROGRAM ASSET_DIR SCRIPT...
// GROUP: load | input | driver | store | offline | sound | bad. PROGRAM and ASSET_DIR are the
// desktop build's fangwick and assets (the driver group compares the page with them).
import fs from 'node:fs';
import path from 'node:path';
import {
  assert, assertEqual, check, figure, finish, launch, openPage, pagePoint, runHeadless, runInPage,
  serve, waitForScene,
} from './harness.mjs';

const [group, site, program, assets, ...scripts] = process.argv.slice(2);
if (!group || !site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: page_test.mjs GROUP SITE_DIR PROGRAM ASSET_DIR [SCRIPT...] ' +
                '(SITE_DIR is build-web/site: scripts/web-build makes it)');
  process.exit(2);
}
const shots = process.env.FANGWICK_WEB_SHOTS || '';

const server = await serve(path.resolve(site));
const browser = await launch();
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true, isMobile: true};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitForMember(page, name, value, timeout = 10000) {
  await page.waitForFunction(([n, v]) => window.fangwick.member(n) === v, [name, value],
                             {timeout, polling: 20});
}
// A point of the patient scenes' root layer (y squeezed by 0.8 above a 100-unit band).
const layer = (x, y) => [x, 100 + 0.8 * y];

const groups = {
  async load() {
    const context = await browser.newContext({viewport: {width: 600, height: 800}});
    const page = await context.newPage();
    page.problems = [];
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
    page.on('pageerror', (e) => page.problems.push(String(e)));
    await page.goto(server.url + 'index.html?seed=7');
    await check('the page shows its loading bar, then the game\'s loading screen, then the waiting room', async () => {
      await page.waitForFunction(() => window.fangwick && window.fangwick.scene() !== '', null,
                                 {timeout: 20000, polling: 10});
      assertEqual(await page.evaluate(() => window.fangwick.scene()), 'LoadingScreen', 'first screen');
      await waitForScene(page, 'MainScreen');
      assert(await page.locator('#cover').evaluate((e) => e.classList.contains('gone')),
             'the loading cover still shows over the game');
      assertEqual(page.problems, [], 'console errors');
    });
    figure('first_visit_bytes', await page.evaluate(() => performance.getEntries()
      .filter((e) => 'transferSize' in e).reduce((sum, e) => sum + e.transferSize, 0)));
    figure('first_frame_ms', Math.round(await page.evaluate(() => window.fangwick.firstFrameMs)));
    if (shots) await page.screenshot({path: path.join(shots, 'web-desktop-600x800.png')});
    await check('the busiest frame of a walk into the first treatment is measured', async () => {
      await page.evaluate(() => window.fangwick.takeWorstFrameMs());
      const p = await pagePoint(page, 620, 700);
      await page.mouse.click(p.x, p.y);
      await waitForScene(page, 'View1');
      await sleep(1500);
      const worst = await page.evaluate(() => window.fangwick.takeWorstFrameMs());
      figure('worst_frame_ms', worst.toFixed(1));
      assert(worst > 0, 'no frame was timed');
    });
    await context.close();
  },

  async input() {
    await check('a real touch on a patient starts its walk, with no page scroll or zoom', async () => {
      const context = await browser.newContext(phone);
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      const p = await pagePoint(page, 620, 700);
      await page.touchscreen.tap(p.x, p.y);
      await waitForMember(page, 'picked', '1');
      const view = await page.evaluate(() => [window.scrollX, window.scrollY,
                                              window.visualViewport ? window.visualViewport.scale : 1]);
      assertEqual(view, [0, 0, 1], 'page scroll and zoom');
      if (shots) await page.screenshot({path: path.join(shots, 'web-phone-390x844.png')});
      assertEqual(page.problems, [], 'console errors');
      await context.close();
    });
    await check('a real mouse click on a patient starts its walk', async () => {
      const context = await browser.newContext({viewport: {width: 1024, height: 768}});
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      const p = await pagePoint(page, 620, 700);
      await page.mouse.click(p.x, p.y);
      await waitForMember(page, 'picked', '1');
      await context.close();
    });
    await check('a drag with the plucker takes the first spike into the dish', async () => {
      const context = await browser.newContext({viewport: {width: 768, height: 1024}, hasTouch: true});
      const page = await openPage(context, server.url + 'index.html?start=View1&seed=1');
      await waitForScene(page, 'View1');
      const at = async (x, y) => pagePoint(page, ...layer(x, y));
      await sleep(900);
      for (let i = 0; i < 2; i++) {
        const p = await at(383, 566);
        await page.mouse.click(p.x, p.y);
        if (i === 0) await sleep(300);
      }
      await waitForMember(page, 'toolBusy', '0', 5000);
      await sleep(200);
      const from = await at(183, 33);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (const [x, y] of [[188, 130], [193, 236], [300, 200], [461, 161]]) {
        const p = await at(x, y);
        await page.mouse.move(p.x, p.y, {steps: 6});
        await sleep(50);
      }
      await waitForMember(page, 'progressCount', '1', 3000);
      await page.mouse.up();
      if (shots) await page.screenshot({path: path.join(shots, 'web-tablet-768x1024.png')});
      await context.close();
    });
  },

  async driver() {
    const context = await browser.newContext({viewport: {width: 390, height: 520}});
    const pages = new Map();
    for (const file of scripts) {
      const text = fs.readFileSync(file, 'utf8');
      // The page keeps no files of the caller's: scripts that read or write them stay on the desktop.
      if (/--store|^\s*shot\s|^#< /m.test(text)) continue;
      const args = optionsOf(file, text);
      await check(`driver script ${path.basename(file)} (${args.join(' ') || 'no options'}) gives the same in the page`, async () => {
        const key = args.join(' ');
        if (!pages.has(key)) {
          const query = new URLSearchParams();
          for (let i = 0; i + 1 < args.length; i += 2) query.set(args[i].slice(2), args[i + 1]);
          const page = await openPage(context, server.url + 'index.html?' + query);
          await page.evaluate(() => window.fangwick.ready);
          pages.set(key, page);
        }
        const page = pages.get(key);
        const want = runHeadless(program, assets, args, text);
        const got = await runInPage(page, text);
        assertEqual({code: got.code, output: got.output}, want, 'page against headless');
        assertEqual(page.problems, [], 'console errors');
      });
    }
    await context.close();
  },
};

// The options a script is run with: its own "#$" lines or "# fangwick --headless ..." header,
// else those its folder's tests give it.
function optionsOf(file, text) {
  const args = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('#$ ')) args.push(...line.slice(3).trim().split(/\s+/));
    const m = /^# fangwick --headless (.*)$/.exec(line);
    if (m) args.push(...m[1].trim().split(/\s+/));
  }
  if (args.length) return pairs(args);
  const folder = path.basename(path.dirname(path.dirname(file)));
  const byFolder = {mainscreen: ['--start', 'MainScreen', '--seed', '7'], patients: ['--start', 'View1'],
                    view3: ['--start', 'View3'], view24: ['--start', 'View2']};
  return byFolder[folder] || [];
}
// Only the options the page takes from its address.
function pairs(args) {
  const out = [];
  for (let i = 0; i < args.length; i++) {
    if (['--start', '--seed', '--ads', '--frame'].includes(args[i]) && i + 1 < args.length) out.push(args[i], args[++i]);
  }
  return out;
}

if (!groups[group]) {
  console.error('unknown group ' + group + ' (' + Object.keys(groups).join(', ') + ')');
  process.exit(2);
}
try {
  await groups[group]();
} finally {
  await browser.close();
  server.close();
}
finish();
