// What the page tests share: a static server for the built site, Debian's Chromium driven by
// playwright-core, the page's console, and points of the game mapped onto the page.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves `site`; `fail(urlPath)` may answer true to make a request fail (a broken network),
// 'short' to answer 200 with the first half of the file, or 'garbled' to answer 200 with the
// file's length but some bytes changed in its middle. `link` ({bitsPerSecond, latencyMs})
// makes every answer wait the latency and share one link of that speed, as a phone's would.
export async function serve(site, fail = () => false, link = null) {
  let linkFree = 0;  // when the link has sent what it was given so far (ms)
  let sent = 0;      // bytes of files answered
  const sentByPath = new Map();
  const send = (res, data, p) => {
    sent += data.length;
    sentByPath.set(p, (sentByPath.get(p) || 0) + data.length);
    if (!link) { res.end(data); return; }
    let at = 0;
    const next = () => {
      if (at >= data.length) { res.end(); return; }
      const piece = data.subarray(at, at + 16384);
      at += piece.length;
      const now = Date.now();
      linkFree = Math.max(now, linkFree) + (piece.length * 8 * 1000) / link.bitsPerSecond;
      setTimeout(() => { res.write(piece); next(); }, linkFree - now);
    };
    setTimeout(next, link.latencyMs);
  };
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (p.endsWith('/')) p += 'index.html';
    const how = fail(p);
    if (how === true) { res.writeHead(503); res.end(); return; }
    const file = path.join(site, path.normalize(p));
    if (!file.startsWith(site)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      if (how === 'short') data = data.subarray(0, data.length >> 1);
      if (how === 'garbled') {
        data = Buffer.from(data);
        for (let i = data.length >> 1; i < Math.min(data.length, (data.length >> 1) + 64); i++) data[i] ^= 0x5a;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Content-Length': data.length});
      send(res, data, p);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close(), sent: () => sent,
          sentByPath: () => new Map(sentByPath)};
}

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/setup installs Debian\'s)');
}

const LAUNCH = {
  // Software WebGL, as on a machine without a GPU; sound only after a gesture, as on phones.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=user-gesture-required', '--no-sandbox'],
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
};

export async function launch() {
  return chromium.launch({executablePath: chromiumPath(), ...LAUNCH});
}

// A browser with a profile of its own in a fresh folder, not a private window (a page can only
// be installed from a profile); `close()` also removes the folder.
export async function launchProfile(options = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fangwick-profile-'));
  const context = await chromium.launchPersistentContext(dir, {executablePath: chromiumPath(), ...LAUNCH, ...options});
  const close = context.close.bind(context);
  context.close = async () => { await close(); fs.rmSync(dir, {recursive: true, force: true}); };
  return context;
}

// A page whose console problems are gathered in `problems`.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.problems = [];
  page.on('console', (m) => { if (process.env.FW_WEB_VERBOSE) console.log('console.' + m.type() + ': ' + m.text());
    if (m.type() === 'error') page.problems.push('console.error: ' + m.text());
  });
  page.on('pageerror', (e) => page.problems.push('page error: ' + (e.stack || e)));
  await page.goto(url);
  return page;
}

export async function waitForScene(page, name, timeout = 20000) {
  await page.waitForFunction((n) => window.fangwick && window.fangwick.scene() === n, name,
                             {timeout, polling: 20});
}

// The game's 3:5 frame on the page: centred in the canvas, as large as it allows.
export async function frameBox(page) {
  const c = await page.locator('#canvas').boundingBox();
  const w = Math.min(c.width, c.height * 0.6);
  const h = Math.min(c.height, c.width / 0.6);
  return {x: c.x + (c.width - w) / 2, y: c.y + (c.height - h) / 2, width: w, height: h};
}

// A point in the game's design coordinates (768 x 1024, y up) on the page.
export async function pagePoint(page, x, y) {
  const box = await frameBox(page);
  return {x: box.x + (x / 768) * box.width, y: box.y + (1 - y / 1024) * box.height};
}

// Runs a driver script in the page (a fresh program on the virtual clock).
export async function runInPage(page, script) {
  return page.evaluate((s) => window.fangwick.run(s), script);
}

// Runs a driver script in the desktop program headless, the same way.
export function runHeadless(program, assets, args, script) {
  try {
    const output = execFileSync(program, ['--headless', '--assets', assets, ...args, '--script', '-'],
                                {input: script, encoding: 'utf8', stdio: ['pipe', 'pipe', 'pipe']});
    return {code: 0, output};
  } catch (e) {
    if (typeof e.status !== 'number') throw e;
    return {code: e.status, output: e.stdout};
  }
}

let failures = 0;
// One named check: prints ok/FAIL; the process exits 1 at the end when any failed.
export async function check(name, fn) {
  const started = Date.now();
  try {
    await fn();
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
  }
}
export function finish() { process.exit(failures ? 1 : 0); }

export function assert(cond, message) { if (!cond) throw new Error(message); }
export function assertEqual(got, want, what) {
  const a = JSON.stringify(got);
  const b = JSON.stringify(want);
  if (a !== b) throw new Error(`${what}: got ${a}, want ${b}`);
}

// The settings file as IndexedDB holds it for the page's origin (the page must not run the
// game); `change` may give new text to put in its place. Answers the text that was there.
export async function storedSettings(page, change = null) {
  return page.evaluate(async (text) => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open('/persist');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const key = '/persist/settings.txt';
    const entry = await new Promise((resolve) => { const r = store.get(key); r.onsuccess = () => resolve(r.result); });
    const was = entry ? new TextDecoder().decode(entry.contents) : null;
    if (entry && text !== null) {
      entry.contents = new TextEncoder().encode(text);
      entry.timestamp = new Date();
      await new Promise((resolve) => { const r = store.put(entry, key); r.onsuccess = resolve; });
    }
    db.close();
    return was;
  }, change);
}

// A record of the settings database (the page must not run the game), by its path
// ('/persist/settings.txt.bad'): its length in bytes, or null when there is none. `text`, when
// given, is put in its place first (made like the settings file's record if it is new).
export async function storedRecord(page, key, text = null) {
  return page.evaluate(async ([key, text]) => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open('/persist');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const get = (k) => new Promise((resolve) => { const r = store.get(k); r.onsuccess = () => resolve(r.result); });
    let entry = await get(key);
    if (text !== null) {
      const like = entry || await get('/persist/settings.txt');
      entry = {...like, contents: new TextEncoder().encode(text), timestamp: new Date()};
      await new Promise((resolve) => { const r = store.put(entry, key); r.onsuccess = resolve; });
    }
    db.close();
    return entry ? entry.contents.length : null;
  }, [key, text]);
}

export function figure(name, value) { console.log(`figure ${name}=${value}`); }
