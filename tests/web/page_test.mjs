// The browser build in Debian's Chromium: one group of checks a run.
//   node page_test.mjs GROUP SITE_DIR PROGRAM ASSET_DIR SCRIPT...
// GROUP: load | slow | scenes | input | driver | store | offline | sound | bad. PROGRAM and ASSET_DIR are the
// desktop build's fangwick and assets (the driver group compares the page with them).
import fs from 'node:fs';
import path from 'node:path';
import {
  assert, assertEqual, check, figure, finish, frameBox, launch, launchProfile, openPage, pagePoint, runHeadless, runInPage,
  serve, storedRecord, storedSettings, waitForScene,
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
    // A server of its own, which counts what it sends on this first visit.
    const counted = await serve(path.resolve(site));
    const context = await browser.newContext({viewport: {width: 600, height: 800}});
    const page = await context.newPage();
    page.problems = [];
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
    page.on('pageerror', (e) => page.problems.push(String(e)));
    await page.goto(counted.url + 'index.html?seed=7');
    await check('the page shows its loading bar, then the game\'s loading screen, then the waiting room', async () => {
      await page.waitForFunction(() => window.fangwick && window.fangwick.scene() !== '', null,
                                 {timeout: 20000, polling: 10});
      assertEqual(await page.evaluate(() => window.fangwick.scene()), 'LoadingScreen', 'first screen');
      await waitForScene(page, 'MainScreen');
      assert(await page.locator('#cover').evaluate((e) => e.classList.contains('gone')),
             'the loading cover still shows over the game');
      assertEqual(page.problems, [], 'console errors');
    });
    await check('the first visit over a server that compresses nothing fetches the gzip\'d program and packs, each once', async () => {
      const bundle = JSON.parse(fs.readFileSync(path.join(site, 'bundle.json'), 'utf8'));
      await page.evaluate(() => window.fangwick.packs());
      // What is kept for offline play is fetched too.
      await page.waitForFunction(async () => (await caches.keys()).length > 0 &&
        (await (await caches.open((await caches.keys())[0])).keys()).length >= 8, null, {timeout: 10000, polling: 100});
      await sleep(500);
      const bytes = counted.sent();
      figure('first_visit_bytes', bytes);
      const kinds = {program: 0, packs: 0, page: 0};
      for (const [file, n] of counted.sentByPath()) {
        kinds[/^\/fangwick\./.test(file) ? 'program' : /^\/pack-/.test(file) ? 'packs' : 'page'] += n;
      }
      for (const [kind, n] of Object.entries(kinds)) figure('first_visit_' + kind + '_bytes', n);
      const names = await page.evaluate(() => performance.getEntriesByType('resource')
        .map((e) => new URL(e.name).pathname.slice(1)));
      for (const big of ['fangwick.js', 'fangwick.wasm'].concat(bundle.packs)) {
        assertEqual(names.filter((n) => n === big || n === big + '.gz'), [big + '.gz'], 'fetches of ' + big);
      }
      // Everything the first visit fetches, until every pack is in and kept for offline play.
      assert(bytes <= 3e6, 'the first visit took ' + bytes + ' bytes');
    });
    figure('first_frame_ms', Math.round(await page.evaluate(() => window.fangwick.firstFrameMs)));
    if (shots) await page.screenshot({path: path.join(shots, 'web-desktop-600x800.png')});
    await check('the frame times of a walk into the first treatment and its first steps are measured', async () => {
      await page.evaluate(() => window.fangwick.frameMs(1, true));
      const p = await pagePoint(page, 620, 700);
      await page.mouse.click(p.x, p.y);
      await waitForScene(page, 'View1');
      // The patient in the chair, then the close-up, with the tools' tray.
      await sleep(900);
      for (const y of [552.8, 552.8]) {
        const q = await pagePoint(page, 383, y);
        await page.mouse.click(q.x, q.y);
        await sleep(1500);
      }
      const [median, p99, worst] = await page.evaluate(() => [0.5, 0.99, 1].map((f) => window.fangwick.frameMs(f)));
      figure('frame_ms_median', median.toFixed(1));
      figure('frame_ms_p99', p99.toFixed(1));
      figure('frame_ms_worst', worst.toFixed(1));
      assert(worst > 0, 'no frame was timed');
    });
    await context.close();
    counted.close();
  },

  async slow() {
    // A phone on a 10 Mbit/s link with 40 ms of latency, first visit: the loading screen
    // shows once the program and the first pack are in, the patients' pictures follow while
    // it runs, and nothing is ever drawn as a placeholder.
    // (The link is the test server's own: Chromium's network emulation does not hold loopback
    // answers to its speed.)
    await check('what the loading screen waits for crosses a 10 Mbit/s link in well under its 2 s', async () => {
      // The page, bundle.json and its picture worker, the program and the first pack, as the
      // page fetches them; the rest of the 2 s goes to the round trips and starting the program.
      const bundle = JSON.parse(fs.readFileSync(path.join(site, 'bundle.json'), 'utf8'));
      const stored = (f) => (bundle.files[f + '.gz'] || bundle.files[f]).size;
      const shell = ['index.html', 'page.js', 'pictures.js'].reduce((n, f) => n + bundle.files[f].size, 0) +
                    fs.statSync(path.join(site, 'bundle.json')).size;
      const bytes = shell + stored('fangwick.wasm') + stored('fangwick.js') + stored(bundle.packs[0]);
      figure('first_part_bytes', bytes);
      assert(bytes * 8 / 10e6 <= 1.2, 'the loading screen waits for ' + bytes + ' bytes (' +
             (bytes * 8 / 10e6).toFixed(2) + ' s on the link)');
    });
    await check('on a slow link the loading screen comes first and the patients follow, never a placeholder', async () => {
      const slow = await serve(path.resolve(site), () => false, {bitsPerSecond: 10e6, latencyMs: 40});
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      const page = await context.newPage();
      const said = [];
      page.on('console', (m) => said.push(m.text()));
      await page.goto(slow.url + 'index.html?seed=7');
      await page.waitForFunction(() => window.fangwick && window.fangwick.firstFrameMs !== null, null,
                                 {timeout: 30000, polling: 20});
      const first = await page.evaluate(() => [window.fangwick.firstFrameMs, window.fangwick.packsAtFirstFrame,
                                               window.fangwick.scene()]);
      figure('first_frame_ms_10mbit', Math.round(first[0]));
      assertEqual(first.slice(1), ['some still coming', 'LoadingScreen'], 'at the first frame');
      await waitForScene(page, 'MainScreen', 30000);
      const [mainAt, packsIn] = await page.evaluate(() => [performance.now(), window.fangwick.packsIn()]);
      figure('main_screen_ms_10mbit', Math.round(mainAt));
      // The loading screen stays its 3 s (and a fade): the waiting room then has its pictures.
      figure('main_screen_after_first_frame_ms_10mbit', Math.round(mainAt - first[0]));
      assert(packsIn.includes('pack-main.bin'), 'the waiting room came before its pictures: ' + packsIn);
      await page.evaluate(() => window.fangwick.packs());
      figure('all_packs_ms_10mbit', Math.round(await page.evaluate(() => performance.now())));
      const p = await pagePoint(page, ...layer(620, 750));
      await page.mouse.click(p.x, p.y);
      await waitForScene(page, 'View1', 30000);
      await sleep(1500);
      assertEqual(said.filter((t) => /placeholder|cannot decode|missing picture/.test(t)), [], 'pictures not shown');
      // Twice the 2 s the loading screen has on this link: the machine running the tests may be
      // busy, and the time itself is the figure's.
      assert(first[0] < 4000, 'the first frame came after ' + Math.round(first[0]) + ' ms');
      await context.close();
      slow.close();
    });
  },

  async scenes() {
    await check('pictures decoded and measured by the browser\'s worker are the pixels and shape the program\'s own decoder gives', async () => {
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      const result = await page.evaluate(async () => {
        const out = {same: 0, differ: [], jpegWorst: 0, programCannot: 0, browserCannot: []};
        for (const name of window.fangwick.pictureNames()) {
          const mine = window.fangwick.decodedByProgram(name);
          const theirs = await window.fangwick.measuredByBrowser(name);
          if (!theirs || theirs.error) { out.browserCannot.push(name + ': ' + (theirs ? theirs.error : 'no worker')); continue; }
          if (!mine) { out.programCannot++; continue; }  // WebP, which only the browser reads
          if (mine.width !== theirs.width || mine.height !== theirs.height) { out.differ.push(name + ' size'); continue; }
          // Measured by the game's code in the worker: kept box, solid box, opaque.
          if (!theirs.shape || theirs.shape.join() !== mine.shape.join()) {
            out.differ.push(name + ' shape ' + theirs.shape + ' against ' + mine.shape);
            continue;
          }
          let worst = 0;
          for (let i = 0; i < mine.pixels.length; i++) worst = Math.max(worst, Math.abs(mine.pixels[i] - theirs.pixels[i]));
          // JPEG decoders may round their transform differently; PNG is exact.
          if (/\.jpe?g$/i.test(name)) out.jpegWorst = Math.max(out.jpegWorst, worst);
          else if (worst) out.differ.push(name + ' by ' + worst);
          else out.same++;
        }
        return out;
      });
      figure('pictures_same_pixels', result.same);
      figure('pictures_only_browser_reads', result.programCannot);
      figure('jpeg_worst_channel_difference', result.jpegWorst);
      assertEqual(result.browserCannot, [], 'pictures the browser could not decode');
      assertEqual(result.differ, [], 'pictures the browser decodes differently');
      assert(result.jpegWorst <= 8, 'a JPEG differs by ' + result.jpegWorst);
      await context.close();
    });
    await check('a framebuffer\'s status the page keeps is the one WebGL gives, whatever changes what it holds', async () => {
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      // Each row runs on a context whose statuses the page keeps and on a plain one; after each
      // step the status is asked twice (the second answer is the kept one).
      const differ = await page.evaluate(() => {
        const steps = {
          'a complete picture': (gl, s) => { s.fb = gl.createFramebuffer(); s.a = s.picture(4, 4); s.attach(s.a); },
          'the same picture again': (gl, s) => s.attach(s.a),
          'another picture of another size': (gl, s) => { s.b = s.picture(8, 2); s.attach(s.b); },
          'the picture given no storage': (gl, s) => { gl.bindTexture(gl.TEXTURE_2D, s.b); gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, null); },
          'the picture given storage again': (gl, s) => { gl.bindTexture(gl.TEXTURE_2D, s.b); gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, null); },
          'the picture as luminance, which no framebuffer takes': (gl, s) => { gl.bindTexture(gl.TEXTURE_2D, s.b); gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE, 2, 2, 0, gl.LUMINANCE, gl.UNSIGNED_BYTE, null); },
          'back to the first': (gl, s) => s.attach(s.a),
          'the first deleted': (gl, s) => gl.deleteTexture(s.a),
          'nothing attached': (gl, s) => { s.c = s.picture(4, 4); s.attach(s.c); gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, null, 0); },
          'a picture then an empty renderbuffer over it': (gl, s) => {
            s.attach(s.c);
            gl.checkFramebufferStatus(gl.FRAMEBUFFER);
            gl.bindRenderbuffer(gl.RENDERBUFFER, gl.createRenderbuffer());
            gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, gl.getParameter(gl.RENDERBUFFER_BINDING));
          },
          'a picture of a second framebuffer': (gl, s) => { s.fb2 = gl.createFramebuffer(); s.attach(s.c, s.fb2); },
          'the window': (gl) => gl.bindFramebuffer(gl.FRAMEBUFFER, null),
        };
        const run = (kept) => {
          const gl = document.createElement('canvas').getContext('webgl');
          if (kept) window.fangwick.keepFramebufferStatus(gl);
          const s = {
            picture: (w, h) => {
              const t = gl.createTexture();
              gl.bindTexture(gl.TEXTURE_2D, t);
              gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
              return t;
            },
            attach: (t, fb = s.fb) => {
              gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
              gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
            },
          };
          return Object.entries(steps).map(([what, step]) => {
            step(gl, s);
            return what + ': ' + gl.checkFramebufferStatus(gl.FRAMEBUFFER) + ' ' + gl.checkFramebufferStatus(gl.FRAMEBUFFER);
          });
        };
        const kept = run(true);
        const plain = run(false);
        return kept.map((k, i) => (k === plain[i] ? '' : k + ' where WebGL says ' + plain[i])).filter(Boolean);
      });
      assertEqual(differ, [], 'kept statuses that are not WebGL\'s');
      await context.close();
    });
    // Entering each patient from the waiting room at 600 x 800: the longest gap between two of
    // the page's animation frames from the tap until the patient's scene has been in for a
    // second (everything on the page's thread shows in it), and the loop's own passes.
    // Seed 7 deals 3, 2, 1, 4 and seed 2 deals 3, 1, 4: the even patients are locked until a
    // video is watched for them (the first network's counts at once).
    for (const [view, seed, slot, locked] of [['View1', 7, 620, false], ['View3', 7, 130, false],
                                              ['View2', 7, 375, true], ['View4', 2, 620, true]]) {
      await check(`entering ${view}: its longest frame is measured and bounded`, async () => {
        const context = await browser.newContext({viewport: {width: 600, height: 800}});
        await context.addInitScript(() => {
          window.frameGaps = [];
          let last = 0;
          const step = (t) => { if (last) window.frameGaps.push(t - last); last = t; requestAnimationFrame(step); };
          requestAnimationFrame(step);
        });
        const page = await openPage(context, server.url + `index.html?start=MainScreen&seed=${seed}&ads=unity-rewarded=1`);
        await waitForScene(page, 'MainScreen');
        await page.evaluate(() => window.fangwick.timeGpu());
        await sleep(1500);
        const tap = async (x, y) => { const p = await pagePoint(page, ...layer(x, y)); await page.mouse.click(p.x, p.y); };
        if (locked) {
          await tap(slot, 750);
          await sleep(700);
          // The video stand-in plays for a few seconds, then the patient is free.
          await tap(491, 412);
          await sleep(5000);
        }
        await page.evaluate(() => { window.frameGaps.length = 0; window.fangwick.frameMs(1, true); window.fangwick.handOverMs(true); });
        await tap(slot, 750);
        await waitForScene(page, view, 15000);
        await sleep(1000);
        const [gap, median, missed] = await page.evaluate(() => {
          const g = window.frameGaps.slice().sort((a, b) => a - b);
          // Frames that took more than one of the display's.
          return [g[g.length - 1], g[g.length >> 1], g.filter((ms) => ms > 1.5 * g[g.length >> 1]).length];
        });
        const pass = await page.evaluate(() => window.fangwick.frameMs(1));
        figure(`longest_frame_ms_${view}`, gap.toFixed(1));
        figure(`longest_pass_ms_${view}`, pass.toFixed(1));
        // What that pass spent its time on (the game's steps, drawing, waits for the GPU process).
        figure(`longest_pass_parts_${view}`, await page.evaluate(() => window.fangwick.longestPass()));
        figure(`median_frame_ms_${view}`, median.toFixed(1));
        figure(`frames_over_one_display_frame_${view}`, missed);
        // What the page's thread spent on the longest of the scene's pictures the worker decoded.
        figure(`longest_picture_handover_ms_${view}`, (await page.evaluate(() => window.fangwick.handOverMs())).toFixed(1));
        // Generous: the speed itself is a benchmark's; a stall of a second is a fault.
        assert(gap < 1000, `a frame of ${gap.toFixed(0)} ms entering ${view}`);
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
  },

  async input() {
    // The same walk from a real touch on a phone and from a real mouse click on a landscape tablet.
    for (const [how, options, press, shot] of [
      ['touch', phone, (page, p) => page.touchscreen.tap(p.x, p.y), 'web-phone-390x844.png'],
      ['mouse click', {viewport: {width: 1024, height: 768}}, (page, p) => page.mouse.click(p.x, p.y),
       'web-tablet-landscape-1024x768.png'],
    ]) {
      await check(`a real ${how} on a patient starts its walk, with no page scroll or zoom`, async () => {
        const context = await browser.newContext(options);
        const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
        await waitForScene(page, 'MainScreen');
        await sleep(300);
        await press(page, await pagePoint(page, 620, 700));
        await waitForMember(page, 'picked', '1');
        const view = await page.evaluate(() => [window.scrollX, window.scrollY,
                                                window.visualViewport ? window.visualViewport.scale : 1]);
        assertEqual(view, [0, 0, 1], 'page scroll and zoom');
        if (shots) await page.screenshot({path: path.join(shots, shot)});
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
    // The page's game has the grown-ups' check on unless a parent switched it off.
    for (const [query, gated] of [['', true], ['&gate=off', false]]) {
      const what = gated ? 'the grown-ups\' check stands before the store page, which opens after a 3-second hold'
                         : 'with the check switched off (?gate=off) the store page opens at the tap';
      await check(what, async () => {
        const context = await browser.newContext({viewport: {width: 600, height: 800}});
        await context.addInitScript(() => {
          window.openedLinks = [];
          window.open = (url) => { window.openedLinks.push(String(url)); return null; };
        });
        const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7' + query);
        await waitForScene(page, 'MainScreen');
        await sleep(300);
        const rate = await pagePoint(page, ...layer(580, 125));
        await page.mouse.click(rate.x, rate.y);
        if (gated) {
          await waitForMember(page, 'parentalGate', '1');
          if (shots) await page.screenshot({path: path.join(shots, 'web-parental-gate-600x800.png')});
          assertEqual(await page.evaluate(() => window.openedLinks), [], 'links opened before the hold');
          const hold = await pagePoint(page, 384, 426);
          await page.mouse.move(hold.x, hold.y);
          await page.mouse.down();
          await sleep(3400);
          await page.mouse.up();
          await waitForMember(page, 'parentalGate', '0');
        }
        await page.waitForFunction(() => window.openedLinks.length === 1, null, {timeout: 5000, polling: 20});
        assert((await page.evaluate(() => window.openedLinks[0])).includes('play.google.com/store/apps/details'),
               'the store page was opened');
        assertEqual(await page.evaluate(() => window.fangwick.member('parentalGate')), '0', 'the check after');
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
    // The canvas takes the page; the game's frame keeps 3:5 inside it, the rest bands.
    const tablet = {viewport: {width: 820, height: 1180}, deviceScaleFactor: 2, hasTouch: true, isMobile: true};
    for (const [name, device] of [['phone', phone], ['tablet', tablet]]) {
      await check(`on a ${name} the canvas takes the page and the game keeps its 3:5 frame, also turned`, async () => {
        const context = await browser.newContext(device);
        const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
        await waitForScene(page, 'MainScreen');
        for (const [width, height] of [[device.viewport.width, device.viewport.height],
                                       [device.viewport.height, device.viewport.width]]) {
          await page.setViewportSize({width, height});
          await page.waitForFunction(([w, h]) => {
            const c = document.getElementById('canvas');
            return c.width === w * devicePixelRatio && c.height === h * devicePixelRatio;
          }, [width, height], {timeout: 5000, polling: 50});
          const canvas = await page.locator('#canvas').boundingBox();
          const frame = await frameBox(page);
          const share = (canvas.width * canvas.height) / (width * height);
          const picture = (frame.width * frame.height) / (width * height);
          figure(`page_share_${name}_${width}x${height}`, share.toFixed(3));
          figure(`picture_share_${name}_${width}x${height}`, picture.toFixed(3));
          assert(share > 0.99, `the canvas takes ${(share * 100).toFixed(1)} % of the page`);
          // Nothing of the page's own over the tools' tray, the bottom fifth of the frame.
          const button = await page.locator('#fullscreen').boundingBox();
          if (button) {
            const overTray = button.x < frame.x + frame.width && button.x + button.width > frame.x &&
                             button.y + button.height > frame.y + 0.8 * frame.height && button.y < frame.y + frame.height;
            assert(!overTray, 'the full-screen button is over the tray: ' + JSON.stringify(button));
          }
          if (shots) await page.screenshot({path: path.join(shots, `web-${name}-${width}x${height}.png`)});
        }
        // Turned back, a tap still lands where it is aimed.
        await page.setViewportSize(device.viewport);
        await sleep(300);
        const p = await pagePoint(page, 620, 700);
        await page.touchscreen.tap(p.x, p.y);
        await waitForMember(page, 'picked', '1');
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
    await check('a second finger never disturbs the first', async () => {
      const context = await browser.newContext(phone);
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
      const patient = await pagePoint(page, 620, 700);
      const floor = await pagePoint(page, 150, 420);
      const one = {x: patient.x, y: patient.y, id: 1};
      const two = {x: floor.x, y: floor.y, id: 2};
      // The first finger rests on a patient; a second lands on the floor, wanders and lifts
      // before the first: the tap is the first finger's, on the patient.
      await touch('touchStart', [one]);
      await touch('touchStart', [one, two]);
      for (let i = 1; i <= 5; i++) await touch('touchMove', [one, {...two, x: floor.x + 10 * i, y: floor.y - 8 * i}]);
      await touch('touchEnd', [one]);
      await touch('touchEnd', []);
      await waitForMember(page, 'picked', '1');
      await context.close();
    });
    await check('the page stays installable, with a maskable icon and a theme colour', async () => {
      const context = await launchProfile(phone);
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(page);
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      assertEqual(installabilityErrors, [], 'installability errors');
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assert(manifest.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
      assert(/^#[0-9a-f]{6}$/i.test(manifest.theme_color), 'theme colour ' + manifest.theme_color);
      const meta = await page.evaluate(() => document.querySelector('meta[name=theme-color]').content);
      assertEqual(meta, manifest.theme_color, 'the page\'s theme colour');
      await context.close();
    });
    await check('Escape and the browser\'s back gesture are the back key', async () => {
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.fangwick.nodeScale('exitPanel') === 1, null, {timeout: 5000});
      await page.reload();
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      assertEqual(await page.evaluate(() => window.fangwick.nodeScale('exitPanel')), 0, 'exit question');
      const before = page.url();
      await page.goBack();
      await page.waitForFunction(() => window.fangwick.nodeScale('exitPanel') === 1, null, {timeout: 5000});
      assertEqual(page.url(), before, 'the page stays');
      assertEqual(await page.evaluate(() => window.fangwick.scene()), 'MainScreen', 'screen');
      await context.close();
    });
    await check('a link opens in a new tab; a share without a share sheet copies text and link', async () => {
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: server.url});
      // The store's page, answered here: the tests use no network.
      await context.route('https://play.google.com/**', (route) => route.fulfill({body: 'the store'}));
      // With the grown-ups' check switched off, as a parent may (the check has its own test).
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7&gate=off');
      await waitForScene(page, 'MainScreen');
      await sleep(300);
      const more = await pagePoint(page, 330, 200);
      const opened = context.waitForEvent('page', {timeout: 5000});
      await page.mouse.click(more.x, more.y);
      const tab = await opened;
      await tab.waitForURL(/^https:\/\/play\.google\.com\/store\/apps\/developer/, {timeout: 5000});
      await tab.close();
      assertEqual(page.url().startsWith(server.url), true, 'the game stays in its tab');
      assertEqual(await page.evaluate(() => typeof navigator.share), 'undefined', 'a share sheet here');
      await sleep(600);
      const share = await pagePoint(page, 455, 200);
      await page.mouse.click(share.x, share.y);
      // Polled from here: a wait inside the page would take the read's promise for an answer.
      // The text checked is the one a read saw, as a page that loses focus under load may read
      // the clipboard back empty a moment later.
      let copied = '';
      for (const start = Date.now(); !copied.includes('\n') && Date.now() - start < 15000;) {
        copied = await page.evaluate(() => navigator.clipboard.readText().catch(() => ''));
        if (!copied.includes('\n')) await sleep(100);
      }
      assertEqual(copied,
                  'Try New Fangwick\nhttps://play.google.com/store/apps/details?id=com.fangwick.dentist',
                  'the clipboard');
      if (shots) await page.screenshot({path: path.join(shots, 'web-share-notice-600x800.png')});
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
      await waitForMember(page, 'toolBusy', '0', 15000);
      await sleep(200);
      const from = await at(183, 33);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (const [x, y] of [[188, 130], [193, 236], [300, 200], [461, 161]]) {
        const p = await at(x, y);
        await page.mouse.move(p.x, p.y, {steps: 6});
        await sleep(50);
      }
      await waitForMember(page, 'progressCount', '1', 15000);
      await page.mouse.up();
      if (shots) await page.screenshot({path: path.join(shots, 'web-tablet-768x1024.png')});
      await context.close();
    });
  },

  async driver() {
    const context = await browser.newContext({viewport: {width: 390, height: 520}});
    const pages = new Map();
    await check('the bot\'s treatment of every patient is among the scripts', async () => {
      const scenes = (process.env.FANGWICK_PATIENT_SCENES || '').split(',').filter(Boolean);
      assert(scenes.length > 0, 'FANGWICK_PATIENT_SCENES names the patients table\'s scenes');
      assertEqual(scripts.map((f) => path.basename(f)).filter((n) => n.startsWith('bot_')).sort(),
                  scenes.map((s) => `bot_${s}.fws`).sort(), 'bot scripts');
    });
    for (const file of scripts) {
      const text = fs.readFileSync(file, 'utf8');
      // The page keeps no files of the caller's: scripts that read or write them stay on the desktop.
      if (/--store|^\s*shot\s|^#< /m.test(text)) continue;
      const args = optionsOf(text);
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
        // The bot's scripts end on the loading screen after the treatment: they must get there.
        if (path.basename(file).startsWith('bot_')) {
          assertEqual([want.code, want.output.trim().split('\n').pop()], [0, 'scene=LoadingScreen'],
                      'the bot\'s treatment headless');
        }
        const got = await runInPage(page, text);
        assertEqual({code: got.code, output: got.output}, want, 'page against headless');
        assertEqual(page.problems, [], 'console errors');
      });
    }
    await context.close();
  },

  async store() {
    const url = server.url + 'index.html?start=MainScreen&seed=7';
    // The game's own saves reach IndexedDB whole, and the next visit's game reads what is
    // there: changed between visits, the game keeps the changed value.
    await check('settings survive a reload: what the game saved is what it reads next time', async () => {
      const context = await browser.newContext();
      const page = await openPage(context, url);
      await waitForScene(page, 'MainScreen');
      assert(await page.evaluate(() => window.fangwick.settingsSaved()), 'the store is not persistent');
      await page.goto(server.url + 'bundle.json');
      const saved = await storedSettings(page, null);
      assert(/^FIRSTTIME=true$/m.test(saved) && /^MULTILANGNO=6$/m.test(saved), 'IndexedDB holds ' + saved);
      await storedSettings(page, saved.replace('MULTILANGNO=6', 'MULTILANGNO=3'));
      await page.goto(url);
      page.problems.length = 0;  // the plain page before asked for a favicon
      await waitForScene(page, 'MainScreen');
      await page.evaluate(() => window.fangwick.settingsSaved());
      const again = await page.evaluate(() => window.fangwick.settingsText());
      assert(/^MULTILANGNO=3$/m.test(again), 'after the reload the game holds ' + again);
      await page.reload();
      await waitForScene(page, 'MainScreen');
      assert(/^MULTILANGNO=3$/m.test(await page.evaluate(() => window.fangwick.settingsText())),
             'a plain reload lost the setting');
      assertEqual(page.problems, [], 'console errors');
      await context.close();
    });
    await check('a damaged settings file in the browser means first-launch settings, kept aside', async () => {
      const context = await browser.newContext();
      const page = await openPage(context, url);
      await waitForScene(page, 'MainScreen');
      await page.evaluate(() => window.fangwick.settingsSaved());
      await page.goto(server.url + 'bundle.json');
      await storedSettings(page, 'FIRSTTIME=tr\u0000ue\nMULTILANGNO=3zz\n\u00ff\u00fe');
      await page.goto(url);
      await waitForScene(page, 'MainScreen');
      await page.evaluate(() => window.fangwick.settingsSaved());
      const text = await page.evaluate(() => window.fangwick.settingsText());
      assert(/^MULTILANGNO=6$/m.test(text) && /^FIRSTTIME=true$/m.test(text), 'after a damaged file the game holds ' + text);
      const kept = await page.evaluate(() => window.fangwick.module().FS.analyzePath('/persist/settings.txt.bad').exists);
      assert(kept, 'the damaged file was not kept aside');
      assertEqual(page.problems, [], 'console errors');
      await context.close();
    });
    // Whatever is set aside beside the settings is kept only up to the size of a settings file
    // the game would read, whether the game sets it aside now or it was kept so before.
    const huge = 'FIRSTTIME=\u0000' + 'x'.repeat(3 << 20) + '\n';
    for (const [what, key] of [['a huge damaged settings file', '/persist/settings.txt'],
                               ['a huge copy set aside before', '/persist/settings.txt.bad']]) {
      await check(`${what} is set aside only up to 64 KiB, not loaded again on every visit`, async () => {
        const context = await browser.newContext();
        const page = await openPage(context, url);
        await waitForScene(page, 'MainScreen');
        await page.evaluate(() => window.fangwick.settingsSaved());
        await page.goto(server.url + 'bundle.json');
        await storedRecord(page, key, huge);
        await page.goto(url);
        await waitForScene(page, 'MainScreen');
        await page.evaluate(() => window.fangwick.settingsSaved());
        await page.goto(server.url + 'bundle.json');
        const kept = await storedRecord(page, '/persist/settings.txt.bad');
        assert(kept !== null && kept <= 64 * 1024, 'IndexedDB keeps ' + kept + ' bytes set aside');
        assert(/^MULTILANGNO=6$/m.test(await storedSettings(page)), 'the settings were not saved');
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
    await check('storage that never answers: the game plays with settings for this visit, and says so', async () => {
      const context = await browser.newContext();
      await context.addInitScript(() => { IDBFactory.prototype.open = function () { return {}; }; });
      const page = await openPage(context, url);
      await waitForScene(page, 'MainScreen', 20000);
      assertEqual(await page.evaluate(() => window.fangwick.storePersistent()), false, 'persistent');
      assert(/^FIRSTTIME=true$/m.test(await page.evaluate(() => window.fangwick.settingsText())),
             'no settings in memory');
      const said = await page.locator('#notice').evaluate((e) => [e.classList.contains('gone'), e.textContent]);
      assert(!said[0] && /this visit only/.test(said[1]), 'the page says ' + JSON.stringify(said));
      assertEqual(page.problems, [], 'console errors');
      await context.close();
    });
    await check('a private window without persistent storage plays, settings in memory, quietly', async () => {
      const context = await browser.newContext();
      await context.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
        });
      });
      const page = await openPage(context, url);
      await waitForScene(page, 'MainScreen');
      assertEqual(await page.evaluate(() => window.fangwick.storePersistent()), false, 'persistent');
      assert(/^FIRSTTIME=true$/m.test(await page.evaluate(() => window.fangwick.settingsText())),
             'no settings in memory');
      const cover = await page.locator('#cover').evaluate((e) => e.classList.contains('gone'));
      assert(cover, 'the page shows a message over the game');
      assertEqual(page.problems, [], 'console errors');
      await context.close();
    });
  },

  async offline() {
    await check('after the first visit the page plays without a network', async () => {
      const context = await browser.newContext();
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        // The page keeps its copy once the game runs.
        for (let i = 0; i < 200; i++) {
          const keys = await caches.keys();
          if (keys.length) {
            const kept = await (await caches.open(keys[0])).keys();
            if (kept.length >= 8) return;
          }
          await new Promise((r) => setTimeout(r, 50));
        }
        throw new Error('nothing was kept for offline play');
      });
      await context.setOffline(true);
      await page.reload();
      await waitForScene(page, 'MainScreen');
      const run = await runInPage(page, 'scene\n');
      assertEqual(run.output, 'scene=MainScreen\n', 'driver offline');
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assertEqual([manifest.display, manifest.orientation], ['fullscreen', 'portrait'], 'manifest');
      assertEqual(page.problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p)), [], 'console errors');
      await context.close();
    });
  },

  async sound() {
    // Headless Chromium lets sound start unasked; phones do not. The page gets their rule: a
    // sound context starts suspended and resumes only once the user has touched the page.
    // Playwright's own evaluations count as a touch, so until the real one this check only
    // listens to the page's console.
    await check('sound starts at the first touch; a hidden tab pauses it', async () => {
      const context = await browser.newContext(phone);
      await context.addInitScript(() => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(...args) {
            super(...args);
            if (!navigator.userActivation.hasBeenActive) this.suspend();
          }
          resume() {
            if (navigator.userActivation.hasBeenActive) return super.resume();
            return Promise.reject(new DOMException('no user gesture yet', 'NotAllowedError'));
          }
        };
      });
      const page = await context.newPage();
      const heard = [];
      page.on('console', (m) => { if (m.text().startsWith('fangwick: sound ')) heard.push(m.text().slice(16)); });
      const said = (state) => page.waitForEvent('console', {
        predicate: (m) => m.text() === 'fangwick: sound ' + state, timeout: 15000});
      const suspended = said('suspended');
      await page.goto(server.url + 'index.html?start=MainScreen&seed=7');
      await suspended;
      // The floor of the waiting room, where nothing is to press.
      const floor = await pagePoint(page, 384, 420);
      const running = said('running');
      await page.touchscreen.tap(floor.x, floor.y);
      await running;
      assertEqual([heard[0], heard[heard.length - 1], heard.indexOf('running') === heard.length - 1],
                  ['suspended', 'running', true], 'sound states ' + heard.join(' '));
      const paused = said('suspended');
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await paused;
      const resumed = said('running');
      await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await resumed;
      await context.close();
    });
    await check('the sounds command answers in the page as headless', async () => {
      const context = await browser.newContext();
      const page = await openPage(context, server.url + 'index.html?start=MainScreen&seed=7');
      await page.evaluate(() => window.fangwick.ready);
      const script = 'sounds\ntap 205 125\nframes 2\nsounds\ntap 205 125\nsounds\ntap 620 750\nwait 6\nsounds\n';
      const args = ['--start', 'MainScreen', '--seed', '7'];
      assertEqual(await runInPage(page, script), {...runHeadless(program, assets, args, script), errors: ''},
                  'sounds');
      await context.close();
    });
  },

  async bad() {
    for (const [what, init] of [
      ['WebGL', () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
        };
      }],
      ['WebAssembly', () => { delete window.WebAssembly; }],
    ]) {
      await check(`a browser without ${what} gets a page that says so`, async () => {
        const context = await browser.newContext();
        await context.addInitScript(init);
        const page = await openPage(context, server.url + 'index.html');
        await page.waitForFunction((w) => document.getElementById('message').textContent.includes(w),
                                   what, {timeout: 10000});
        const text = await page.locator('#message').textContent();
        assert(/needs a browser with/.test(text), 'message: ' + text);
        assertEqual(page.problems, [], 'console errors');
        await context.close();
      });
    }
    await check('where the browser\'s worker cannot decode, the game reads the desktop\'s own pictures, never a placeholder', async () => {
      // ?pictures=program: the program decodes, as in a browser whose worker cannot.
      const context = await browser.newContext();
      const page = await context.newPage();
      const said = [];
      page.on('console', (m) => said.push(m.text()));
      page.on('pageerror', (e) => said.push('page error: ' + e));
      await page.goto(server.url + 'index.html?start=MainScreen&seed=7&pictures=program');
      await waitForScene(page, 'MainScreen');
      await page.evaluate(() => window.fangwick.packs());
      await sleep(500);
      assertEqual(said.filter((t) => /placeholder|cannot decode|page error/.test(t)), [], 'pictures not shown');
      await context.close();
    });
    // A damaged index: a picture's size there (or the file against it) is refused before any
    // room is made for it; the picture is the placeholder, said once, and the game plays on.
    await check('sizes in a damaged site index are refused with a clear line each, and the game plays on', async () => {
      const damaged = {'Plov_MS_Title.png': [-7, 300], 'Plov_MS_BG.jpg': [1e12, 5], 'Plov_MS_More.png': 'big'};
      const context = await browser.newContext({viewport: {width: 600, height: 800}});
      await context.route('**/bundle.json', async (route) => {
        const index = JSON.parse((await (await route.fetch()).body()).toString());
        Object.assign(index.pictures, damaged);
        await route.fulfill({contentType: 'application/json', body: JSON.stringify(index)});
      });
      const lines = [];
      const page = await context.newPage();
      page.problems = [];
      page.on('console', (m) => lines.push(m.text()));
      page.on('pageerror', (e) => page.problems.push('page error: ' + (e.stack || e)));
      await page.goto(server.url + 'index.html?start=MainScreen&seed=7');
      await waitForScene(page, 'MainScreen');
      const frames = await page.evaluate(() => window.fangwick.frames());
      await sleep(1500);
      assert(await page.evaluate(() => window.fangwick.frames()) > frames, 'the game stopped');
      for (const [name, said] of [['Plov_MS_Title.png', 'its size is given as -7 x 300 pixels, which no picture has'],
                                  ['Plov_MS_BG.jpg', 'its size is given as 2147483647 x 5 pixels, more than a picture may have'],
                                  ['Plov_MS_More.png', 'its size is given as 0 x 0 pixels, which no picture has']]) {
        assertEqual(lines.filter((l) => l.includes(`'${name}'`) && l.includes(said)).length, 1, 'lines about ' + name + ' saying ' + said);
      }
      // A file that is not the size the index says is never read back whole by the worker.
      const answer = await page.evaluate(() => window.fangwick.measuredByBrowser('Plov_MS_Chair.png', [10, 10]));
      assert(answer && /^it is \d+ x \d+ pixels, not the 10 x 10 the site's index says$/.test(answer.error),
             'the worker answered ' + JSON.stringify(answer && (answer.error || answer.shape)));
      assertEqual(page.problems, [], 'page errors');
      await context.close();
    });
    await check('an unknown screen in the address says the game could not start', async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(server.url + 'index.html?start=NoSuchScreen');
      await page.waitForFunction(() => document.getElementById('message').textContent.includes('could not start'),
                                 null, {timeout: 15000});
      await context.close();
    });
    // The files the page keeps for offline play, by path.
    const keptFiles = (page) => page.evaluate(async () => {
      const out = {};
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        for (const r of await cache.keys()) out[new URL(r.url).pathname] = (await (await cache.match(r)).arrayBuffer()).byteLength;
      }
      return out;
    });
    const bundle = JSON.parse(fs.readFileSync(path.join(site, 'bundle.json'), 'utf8'));
    // The first pack and the program (which compiles while it comes) as the page fetches them.
    const damaged = [['the first pack', bundle.packs[0] + '.gz'], ['the program', 'fangwick.wasm.gz']];
    for (const [what, how, file, pack] of damaged.flatMap(([file, pack]) =>
      [['cut short', 'short'], ['with bytes changed', 'garbled']].map(([what, how]) => [what, how, file, pack]))) {
      await check(`${file} ${what} under status 200 is a retry message, never used or kept`, async () => {
        let broken = true;
        const flaky = await serve(path.resolve(site), (p) => broken && p === '/' + pack && how);
        const context = await browser.newContext();
        const page = await context.newPage();
        await page.goto(flaky.url + 'index.html?start=MainScreen');
        await page.waitForSelector('#retry:not([hidden])', {timeout: 15000});
        const text = await page.locator('#message').textContent();
        assert(/could not be downloaded/.test(text) && text.includes(pack), 'message: ' + text);
        assertEqual(await page.evaluate(() => window.fangwick.scene()), '', 'the game started');
        assert(!(('/' + pack) in await keptFiles(page)), 'the broken copy was kept');
        broken = false;
        await page.click('#retry');
        await waitForScene(page, 'MainScreen');
        await page.waitForFunction(async (pack) => {
          for (const key of await caches.keys()) if (await (await caches.open(key)).match(pack, {ignoreSearch: true})) return true;
          return false;
        }, pack, {timeout: 10000, polling: 100});
        assertEqual((await keptFiles(page))['/' + pack], bundle.files[pack].size, 'the kept copy');
        await context.close();
        flaky.close();
      });
    }
    for (const [file, pack] of damaged) await check(`a damaged copy of ${file} kept for offline play is fetched again, and the game plays whole`, async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(server.url + 'index.html?start=MainScreen');
      await waitForScene(page, 'MainScreen');
      await page.waitForFunction(async (pack) => {
        await navigator.serviceWorker.ready;
        for (const key of await caches.keys()) if (await (await caches.open(key)).match(pack, {ignoreSearch: true})) return !!navigator.serviceWorker.controller;
        return false;
      }, pack, {timeout: 10000, polling: 100});
      await page.evaluate(async (kept) => {
        for (const key of await caches.keys()) {
          const cache = await caches.open(key);
          const whole = await cache.match(kept);
          await cache.put(kept, new Response((await whole.arrayBuffer()).slice(0, 1000)));
        }
      }, pack + '?v=' + bundle.version);
      await page.reload();
      await waitForScene(page, 'MainScreen');
      const sizes = await page.evaluate(() => {
        const fs = window.fangwick.module().FS;
        return fs.readdir('/assets').filter((n) => n !== '.' && n !== '..').map((n) => fs.stat('/assets/' + n).size);
      });
      assert(sizes.length > 0 && sizes.every((n) => n > 0), 'empty files in the game: ' + sizes.filter((n) => n === 0).length);
      await page.waitForFunction(async (want) => {
        for (const key of await caches.keys()) {
          const kept = await (await caches.open(key)).match(want.pack, {ignoreSearch: true});
          if (kept && (await kept.arrayBuffer()).byteLength === want.size) return true;
        }
        return false;
      }, {pack, size: bundle.files[pack].size}, {timeout: 10000, polling: 100});
      await context.close();
    });
    await check('a failed download says so and offers a retry that then plays', async () => {
      let broken = true;
      const flaky = await serve(path.resolve(site), (p) => broken && p.startsWith('/fangwick.wasm'));
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(flaky.url + 'index.html?start=MainScreen');
      await page.waitForSelector('#retry:not([hidden])', {timeout: 10000});
      const text = await page.locator('#message').textContent();
      assert(/could not be downloaded/.test(text), 'message: ' + text);
      broken = false;
      await page.click('#retry');
      await waitForScene(page, 'MainScreen');
      await context.close();
      flaky.close();
    });
  },
};

// The options a script is run with, as the script itself says: its "#$" lines (the engine's
// scripts) or its "# fangwick --headless ..." header (the game's, whose tests run it so).
function optionsOf(text) {
  const args = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('#$ ')) args.push(...line.slice(3).trim().split(/\s+/));
    const m = /^# fangwick --headless (.*)$/.exec(line);
    if (m) args.push(...m[1].trim().split(/\s+/));
  }
  return pairs(args);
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
