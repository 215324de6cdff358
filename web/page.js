// The page around the game: checks what the browser offers, fetches the bundle with a progress
// bar, keeps the settings in IndexedDB, wires the browser's back gesture, sound, full screen
// and offline play, and offers the headless driver as window.fangwick.run(script).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  // The options the page's game and every driver script start with.
  const options = {start: params.get('start') || '', seed: params.get('seed') || '',
                   ads: params.get('ads') || '', frame: params.get('frame') || '',
                   // 'program': pictures are decoded by the program itself, to compare.
                   pictures: params.get('pictures') || '',
                   // 'ask': every framebuffer's status is asked of the GPU process, to compare.
                   framebuffers: params.get('framebuffers') || ''};
  const STORE_DIR = '/persist';
  const CACHE_PREFIX = 'fangwick-';

  let bundle = null;       // bundle.json: version and file sizes
  let bundleText = '';     // as it came, to be kept for offline play
  let wasmModule = null;   // compiled once, instantiated for the game and every script
  const assetFiles = new Map();    // name -> bytes, from the packs come so far
  let morePacks = true;            // some pack is still to come
  const waitingFiles = new Map();  // name -> [what waits for it]
  let allPacks = null;             // resolves once every pack has come
  const packsIn = [];              // the packs that have come
  let factory = null;      // createFangwick
  let game = null;         // the running game's module
  let storePersistent = false;
  let syncing = false;
  let syncAgain = false;

  const api = {
    // Milliseconds from navigation start to the game's first drawn frame.
    firstFrameMs: null,
    ready: null,
    run: runScript,
    audioState: () => (game && game.SDL2 && game.SDL2.audioContext ?
                       game.SDL2.audioContext.state : 'none'),
    storePersistent: () => storePersistent,
    // Resolves once every pack has come; whether some were still on their way at the first frame.
    packs: () => allPacks,
    packsAtFirstFrame: null,
    // The packs that have come so far, by name.
    packsIn: () => packsIn.slice(),
    // The running game's program (its file system), for tests.
    module: () => game,
    // The running screen ('LoadingScreen', 'MainScreen', 'View1', ... with ' transition=1'
    // while a fade runs), a node's x scale, and the frame loop's passes so far.
    scene: () => (game ? game.UTF8ToString(game._fangwick_scene()) : ''),
    member: (name) => (game ? game.ccall('fangwick_member', 'string', ['string'], [name]) : ''),
    nodeScale: (name) => (game ? game.ccall('fangwick_node_scale', 'number', ['string'], [name]) : -1),
    frames: () => (game ? game._fangwick_frames() : 0),
    // A pass at that fraction of those since the last `clear` (0.5 median, 1 the longest), ms.
    frameMs: (fraction, clear = false) => (game ? game._fangwick_frame_ms(fraction, clear ? 1 : 0) : 0),
    // What the longest of those passes spent its time on ('ms=33.1 input=0.1 steps=2 ...').
    longestPass: () => (game ? game.UTF8ToString(game._fangwick_longest_pass()) : ''),
    // From now on the page's time in WebGL calls that wait for the GPU process or hand it
    // pixels is counted, for the passes' figures.
    timeGpu: () => timeGpu(),
    // Makes a WebGL context answer framebuffer checks as the game's does (for tests).
    keepFramebufferStatus: (gl) => keepFramebufferStatus(gl),
    // The pictures the site holds, and one picture's pixels decoded by the browser's worker
    // and by the program itself (to compare them).
    pictureNames: () => Object.keys(bundle.pictures),
    decodedByBrowser: (name) => decodedByBrowser(name),
    measuredByBrowser: (name, size) => measuredByBrowser(name, size),
    // The longest time one decoded picture took to hand over to the game, in ms, since asked
    // with `clear`.
    handOverMs: (clear) => { const ms = longestHandOver; if (clear) longestHandOver = 0; return ms; },
    decodedByProgram: (name) => decodedByProgram(name),
    // The settings file as the game last saved it ('' when there is none).
    settingsText: () => {
      try { return game ? game.FS.readFile(STORE_DIR + '/settings.txt', {encoding: 'utf8'}) : ''; }
      catch (e) { return ''; }
    },
    // Resolves once what the game saved has reached IndexedDB.
    settingsSaved: () => new Promise((resolve) => {
      const check = () => (syncing || syncAgain ? setTimeout(check, 20) : resolve(storePersistent));
      check();
    }),
  };
  window.fangwick = api;

  // --- what the page shows before and around the game ---

  function say(text) { $('message').textContent = text; }
  // A line over the game for a few seconds, for what the player should know but need not act on.
  function notice(text) {
    const n = $('notice');
    n.textContent = text;
    n.classList.remove('gone');
    clearTimeout(notice.timer);
    notice.timer = setTimeout(() => n.classList.add('gone'), 8000);
  }
  function showBar(fraction) {
    $('bar').hidden = fraction === null;
    if (fraction !== null) {
      const pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
      $('fill').style.width = pct + '%';
      $('bar').setAttribute('aria-valuenow', String(pct));
    }
  }
  function showRetry(onRetry) {
    const b = $('retry');
    b.hidden = !onRetry;
    b.onclick = onRetry ? () => { b.hidden = true; onRetry(); } : null;
  }

  function missingFeatures() {
    const missing = [];
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      missing.push('WebAssembly');
    }
    let gl = null;
    try {
      const c = document.createElement('canvas');
      gl = c.getContext('webgl') || c.getContext('experimental-webgl');
    } catch (e) { gl = null; }
    if (!gl) missing.push('WebGL');
    return missing;
  }

  // --- the bundle ---

  async function fetchBytes(url, onBytes, init = undefined) {
    const response = await fetch(url, init);
    if (!response.ok) throw new Error(url.split('?')[0] + ' answered ' + response.status);
    if (!response.body || !response.body.getReader) {
      const all = new Uint8Array(await response.arrayBuffer());
      onBytes(all.length);
      return all;
    }
    return readAll(response.body, onBytes);
  }

  async function readAll(stream, onBytes) {
    const reader = stream.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      total += value.length;
      onBytes(value.length);
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all;
  }

  const versioned = (name) => name + '?v=' + bundle.version;

  // Hex SHA-256 of the bytes; null where the browser offers no digest (a page served over
  // plain http from another machine, which also gets no offline copy): then sizes are checked.
  async function sha256(bytes) {
    if (!(window.crypto && crypto.subtle && crypto.subtle.digest)) return null;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  // Why these bytes are not the file bundle.json describes; '' when they are.
  async function damageOf(name, bytes) {
    const want = bundle.files[name];
    if (!want) return name + ' is not in bundle.json';
    if (bytes.length !== want.size) {
      return name + ' arrived with ' + bytes.length + ' of its ' + want.size + ' bytes';
    }
    const got = await sha256(bytes);
    if (got !== null && got !== want.sha256) return name + ' arrived damaged';
    return '';
  }

  // A file of the bundle, checked against bundle.json. A copy that fails the check (cut short
  // on the way, or damaged where it was kept) is dropped and asked of the network once more;
  // what fails again is an error, never used and never kept.
  async function fetchChecked(name, onBytes) {
    let bytes = await fetchBytes(versioned(name), onBytes);
    let problem = await damageOf(name, bytes);
    if (!problem) return bytes;
    console.info('fangwick: ' + problem + '; fetching it again');
    await dropKept(name);
    onBytes(-bytes.length);
    bytes = await fetchBytes(versioned(name), onBytes, {cache: 'no-store'});
    problem = await damageOf(name, bytes);
    if (problem) throw new Error(problem);
    return bytes;
  }

  async function dropKept(name) {
    if (!('caches' in window)) return;
    try {
      for (const key of await caches.keys()) {
        if (key.startsWith(CACHE_PREFIX)) await (await caches.open(key)).delete(versioned(name));
      }
    } catch (e) { /* nothing kept, or no access: the network answers anyway */ }
  }

  // Keeps what was fetched for offline play; a browser without the Cache API (or a private
  // window that refuses it) simply plays online.
  async function keepForOffline(fetched) {
    if (!('caches' in window)) return;
    try {
      const name = CACHE_PREFIX + bundle.version;
      const cache = await caches.open(name);
      for (const [file, bytes] of fetched) {
        await cache.put(versioned(file), new Response(bytes, {headers: {'Content-Type': mimeOf(file)}}));
      }
      // The page around the game and its icons are kept from the browser's own cache where it
      // has them (this visit fetched them already); bundle.json as it came.
      await cache.put('bundle.json', new Response(bundleText, {headers: {'Content-Type': 'application/json'}}));
      await cache.addAll(['index.html', 'page.js', 'pictures.js', 'pictures.wasm', 'manifest.webmanifest',
                          'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
        .filter((f) => f in bundle.files).map((f) => new Request(f, {cache: 'force-cache'})));
      for (const key of await caches.keys()) {
        if (key.startsWith(CACHE_PREFIX) && key !== name) await caches.delete(key);
      }
    } catch (e) {
      console.info('fangwick: offline copy not kept: ' + e);
    }
  }

  function mimeOf(file) {
    if (file.endsWith('.wasm')) return 'application/wasm';
    if (file.endsWith('.js')) return 'text/javascript';
    return 'application/octet-stream';
  }

  // The files of a pack; every one must lie whole inside it.
  function unpackAssets(bytes, packName) {
    const bad = (why) => new Error(packName + ' is damaged (' + why + ')');
    if (bytes.length < 4) throw bad('no index');
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const headLength = view.getUint32(0, true);
    if (4 + headLength > bytes.length) throw bad('its index is cut short');
    let index;
    try {
      index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headLength)));
    } catch (e) {
      throw bad('its index does not read');
    }
    const base = 4 + headLength;
    return index.map(([name, offset, size]) => {
      if (!(offset >= 0 && size >= 0 && base + offset + size <= bytes.length)) throw bad(name + ' is cut short');
      return [name, bytes.subarray(base + offset, base + offset + size)];
    });
  }

  // The program and the packs are stored gzip'd too (NAME.gz): a browser that can unpack
  // them fetches those, so that a server that compresses nothing still sends them small.
  const unpacking = typeof DecompressionStream === 'function';
  const storedName = (name) => (unpacking && bundle.files[name + '.gz'] ? name + '.gz' : name);

  async function gunzip(bytes, name) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    let out;
    try {
      out = new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (e) {
      throw new Error(name + ' did not unpack (' + e + ')');
    }
    if (out.length !== bundle.files[name].size) throw new Error(name + ' did not unpack whole');
    return out;
  }

  // The program, compiled. Where the browser can, it compiles while it downloads (unpacked on
  // the way); its bytes are checked all the same, and a copy that fails the check is never run:
  // it is fetched again as every file is.
  async function fetchProgram(fetched, onBytes) {
    const name = 'fangwick.wasm';
    const as = storedName(name);
    if (as !== name && typeof WebAssembly.compileStreaming === 'function' &&
        typeof ReadableStream === 'function' && ReadableStream.prototype.tee) {
      let raw = null;
      try {
        const response = await fetch(versioned(as));
        if (response.ok && response.body) {
          const [toCheck, toCompile] = response.body.tee();
          const compiling = WebAssembly.compileStreaming(new Response(
            toCompile.pipeThrough(new DecompressionStream('gzip')), {headers: {'Content-Type': 'application/wasm'}}));
          compiling.catch(() => {});  // a damaged copy fails here too: its check says why
          raw = await readAll(toCheck, onBytes);
          const problem = await damageOf(as, raw);
          if (!problem) {
            const program = await compiling;
            fetched.push([as, raw]);
            return program;
          }
          console.info('fangwick: ' + problem + '; fetching it again');
          await dropKept(as);
        }
      } catch (e) {
        console.info('fangwick: ' + name + ' did not compile on its way (' + e + '); fetching it again');
      }
      if (raw) onBytes(-raw.length);
    }
    const [[, bytes]] = await fetchFiles([name], fetched, onBytes);
    return WebAssembly.compile(bytes);
  }

  // Files of the bundle, checked and unpacked: resolves [[name, bytes], ...]. What was fetched
  // goes into `fetched` as it came, to be kept for offline play.
  function fetchFiles(names, fetched, onBytes) {
    return Promise.all(names.map(async (name) => {
      const as = storedName(name);
      const raw = await fetchChecked(as, onBytes);
      fetched.push([as, raw]);
      return [name, as === name ? raw : await gunzip(raw, name)];
    }));
  }

  // bundleAsked: bundle.json already asked for (the first attempt), else it is fetched here.
  async function download(bundleAsked = null, whileFetching = () => {}) {
    showRetry(null);
    say('Loading\u2026');
    showBar(0);
    const b = await (bundleAsked || fetch('bundle.json', {cache: 'no-cache'}));
    if (!b.ok) throw new Error('bundle.json answered ' + b.status);
    bundleText = await b.text();
    bundle = JSON.parse(bundleText);
    const workerReady = startPictureWorker();
    // The loading screen's pack comes before the game starts, the others while it runs, in
    // the order they are needed; a game started elsewhere needs every pack at once.
    const startsElsewhere = options.start && options.start !== 'LoadingScreen';
    const first = startsElsewhere ? bundle.packs : bundle.packs.slice(0, 1);
    const wanted = ['fangwick.js', 'fangwick.wasm'].concat(first);
    const total = wanted.reduce((sum, f) => sum + (bundle.files[storedName(f)] || {size: 0}).size, 0) || 1;
    let got = 0;
    const onBytes = (n) => { got += n; showBar(got / total); };
    const fetched = [];
    // Each file is put to use as soon as it is in: the program compiles while the packs come.
    const one = (name) => fetchFiles([name], fetched, onBytes).then(([[, bytes]]) => bytes);
    const compiled = fetchProgram(fetched, onBytes);
    const loaded = one('fangwick.js').then((bytes) => loadFactory(bytes));
    const packs = Promise.all(first.map((p) => one(p).then((bytes) => unpackAssets(bytes, p))));
    const all = Promise.all([compiled, loaded, packs]);
    all.catch(() => {});  // said below, or moot when the browser cannot play
    whileFetching();
    const [program, script, unpacked] = await all;
    [wasmModule, factory] = [program, script];
    for (const entries of unpacked) arrived(entries);
    packsIn.push(...first);
    say('Starting\u2026');
    // The rest comes over the link while the game starts.
    allPacks = fetchLater(bundle.packs.filter((p) => !first.includes(p)), fetched);
    await workerReady;
    if (!pictureWorker) arrived(await programPictures(fetched), true);
  }

  // The packs the game can start without, one after the other in the background, tried again
  // (later and later) until they come; then everything fetched is kept for offline play.
  async function fetchLater(packs, fetched) {
    for (const pack of packs) {
      for (let attempt = 0; ; attempt++) {
        try {
          const [[, bytes]] = await fetchFiles([pack], fetched, () => {});
          arrived(unpackAssets(bytes, pack));
          packsIn.push(pack);
          break;
        } catch (e) {
          console.info('fangwick: ' + (e && e.message ? e.message : e) + '; trying again soon');
          if (attempt === 1) notice('Some pictures have not come yet: the game goes on fetching them.');
          await new Promise((resolve) => setTimeout(resolve, Math.min(30000, 2000 * 2 ** attempt)));
        }
      }
    }
    morePacks = false;
    for (const [, waiting] of waitingFiles) waiting.forEach((resolve) => resolve());
    waitingFiles.clear();
    keepForOffline(fetched);
  }

  // The desktop's own files of the pictures the packs hold as WebP, for programs that decode
  // pictures themselves: every driver script (its output is the desktop's), and the game where
  // the browser's worker cannot decode. Fetched (checked, as every file) only then.
  let desktopPictures = null;
  function programPictures(fetched = []) {
    if (!bundle.desktopPack) return Promise.resolve([]);
    if (!desktopPictures) {
      desktopPictures = fetchFiles([bundle.desktopPack], fetched, () => {})
        .then(([[, bytes]]) => unpackAssets(bytes, bundle.desktopPack));
      desktopPictures.catch(() => { desktopPictures = null; });  // asked for again next time
    }
    return desktopPictures;
  }
  const programOwn = new Set();  // pictures the game reads as the desktop's files

  // Where the desktop's files cannot come (offline, and never fetched): the site's WebP
  // pictures as the browser's worker decodes them, handed over as plain PNG files the program
  // reads (what the page shows; within 40 dB of the desktop's).
  let decodedPictures = null;
  function browserPicturesAsPng() {
    if (!decodedPictures) decodedPictures = (async () => {
      const out = [];
      for (const name of Object.keys(bundle.pictures)) {
        const bytes = assetFiles.get(name);
        if (!bytes || !(bytes[0] === 0x52 && bytes[1] === 0x49 && bytes[8] === 0x57 && bytes[9] === 0x45)) continue;
        const d = await decodedByBrowser(name);
        if (d && !d.error) out.push([name, plainPng(d.width, d.height, d.pixels)]);
      }
      return out;
    })();
    return decodedPictures;
  }

  const CRC_TABLE = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  // RGBA pixels as a PNG whose picture data is stored, not compressed (it never leaves the page).
  function plainPng(width, height, rgba) {
    const row = width * 4 + 1;
    const raw = new Uint8Array(row * height);
    for (let y = 0; y < height; y++) raw.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * row + 1);
    const blocks = Math.max(1, Math.ceil(raw.length / 65535));
    const zlib = new Uint8Array(2 + raw.length + 5 * blocks + 4);
    zlib[0] = 0x78; zlib[1] = 0x01;
    let at = 2;
    for (let b = 0; b < blocks; b++) {
      const part = raw.subarray(b * 65535, Math.min(raw.length, (b + 1) * 65535));
      zlib[at] = b === blocks - 1 ? 1 : 0;
      zlib[at + 1] = part.length & 255; zlib[at + 2] = part.length >> 8;
      zlib[at + 3] = ~part.length & 255; zlib[at + 4] = (~part.length >> 8) & 255;
      zlib.set(part, at + 5);
      at += 5 + part.length;
    }
    let s1 = 1, s2 = 0;
    for (let i = 0; i < raw.length; i++) { s1 = (s1 + raw[i]) % 65521; s2 = (s2 + s1) % 65521; }
    new DataView(zlib.buffer).setUint32(at, ((s2 << 16) | s1) >>> 0);
    const chunk = (type, data) => {
      const c = new Uint8Array(12 + data.length);
      const v = new DataView(c.buffer);
      v.setUint32(0, data.length);
      for (let i = 0; i < 4; i++) c[4 + i] = type.charCodeAt(i);
      c.set(data, 8);
      let crc = 0xffffffff;
      for (let i = 4; i < 8 + data.length; i++) crc = CRC_TABLE[(crc ^ c[i]) & 255] ^ (crc >>> 8);
      v.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
      return c;
    };
    const head = new Uint8Array(13);
    const hv = new DataView(head.buffer);
    hv.setUint32(0, width); hv.setUint32(4, height);
    head[8] = 8; head[9] = 6;  // 8 bits a channel, RGBA
    const parts = [Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a), chunk('IHDR', head),
                   chunk('IDAT', zlib), chunk('IEND', new Uint8Array(0))];
    const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let o = 0;
    for (const p of parts) { png.set(p, o); o += p.length; }
    return png;
  }

  // Files of a pack that came: for the instances to come, and into the running game's files.
  function arrived(entries, own = false) {
    for (const [name, bytes] of entries) {
      if (own) programOwn.add(name);
      else if (programOwn.has(name)) continue;
      assetFiles.set(name, bytes);
      if (game) {
        try { game.FS.writeFile('/assets/' + name, bytes); } catch (e) { /* the game has ended */ }
      }
      const waiting = waitingFiles.get(name);
      if (waiting) {
        waitingFiles.delete(name);
        waiting.forEach((resolve) => resolve());
      }
    }
  }

  // A file's bytes once its pack has come; null when no pack holds it.
  async function bytesOf(name) {
    if (!assetFiles.has(name) && morePacks) {
      await new Promise((resolve) => waitingFiles.set(name, (waitingFiles.get(name) || []).concat(resolve)));
    }
    return assetFiles.get(name) || null;
  }

  // --- pictures decoded by the browser, in a worker (pictures.js), handed to the game ---

  let pictureWorker = null;  // once it has said it can decode
  const answers = [];        // decoded pictures not yet handed to the game
  // Pictures the page itself asked for (tests), by ticket; theirs start far above the game's.
  const askedByPage = new Map();
  const posted = new Set();  // the game's tickets out with the worker
  let pageTicket = 2 ** 31;

  // A picture as the worker answers the game (at `size` only, if given; `trim` as the game
  // trims): {width, height, shape, pixels}, the kept box's pixels in the game's order; or
  // {error}; null without a worker.
  async function measuredByBrowser(name, size, trim = true) {
    const worker = pictureWorker;
    const bytes = await bytesOf(name);
    if (!worker || !bytes) return null;
    const ticket = ++pageTicket;
    const copy = bytes.slice();
    return new Promise((resolve) => {
      askedByPage.set(ticket, resolve);
      worker.postMessage({ticket, bytes: copy, width: size && size[0], height: size && size[1], trim}, [copy.buffer]);
    });
  }

  // A picture as the browser decodes it, whole: {width, height, pixels} with red, green, blue
  // and alpha a pixel; or {error}; null without a worker.
  async function decodedByBrowser(name) {
    const d = await measuredByBrowser(name, null, false);
    if (!d || d.error) return d;
    const words = new Uint32Array(d.pixels.buffer);
    for (let i = 0; i < words.length; i++) {
      const v = words[i];
      words[i] = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >>> 16) & 0xff);
    }
    return {width: d.width, height: d.height, pixels: d.pixels};
  }

  // The same picture as the program's own decoder reads it and the game measures it:
  // {width, height, shape, pixels} as the worker answers, or null where it cannot read it.
  function decodedByProgram(name) {
    if (!game) return null;
    const info = game._malloc(11 * 4);
    const at = game.ccall('fangwick_decode_here', 'number', ['string', 'number'], ['/assets/' + name, info]);
    const [width, height, ...shape] = Array.from(game.HEAP32.subarray(info >> 2, (info >> 2) + 11));
    game._free(info);
    if (!at) return null;
    const pixels = game.HEAPU8.slice(at, at + shape[2] * shape[3] * 4);
    game._free(at);
    return {width, height, shape, pixels};
  }

  let workerStarted = null;
  function startPictureWorker() {
    if (typeof Worker !== 'function' || options.pictures === 'program') return Promise.resolve();
    if (!workerStarted) workerStarted = new Promise((resolve) => {
      let worker;
      try {
        worker = new Worker('pictures.js');
      } catch (e) {
        resolve();
        return;
      }
      const give = () => { clearTimeout(timer); resolve(); };
      const timer = setTimeout(give, 3000);
      worker.onerror = (e) => {
        console.info('fangwick: pictures are decoded by the program (' + (e.message || 'no worker') + ')');
        worker.terminate();
        if (pictureWorker === worker) pictureWorker = null;
        // What it had not answered yet gets an answer still: the game waits for none.
        for (const ticket of posted) answers.push({ticket, error: 'the browser\'s decoder stopped'});
        posted.clear();
        if (answers.length) setTimeout(handOverPictures, 0);
        give();
      };
      worker.onmessage = (e) => {
        if ('ready' in e.data) {
          if (e.data.ready) pictureWorker = worker;
          else worker.terminate();
          give();
          return;
        }
        const asked = askedByPage.get(e.data.ticket);
        if (asked) {
          askedByPage.delete(e.data.ticket);
          asked(e.data);
          return;
        }
        posted.delete(e.data.ticket);
        answers.push(e.data);
        if (answers.length === 1) setTimeout(handOverPictures, 0);
      };
    });
    return workerStarted;
  }

  // A picture's size as the index has it, in whole numbers the game can take (it judges them).
  function pictureSize(name) {
    const size = bundle.pictures[name];
    const whole = (v) => (typeof v === 'number' && !Number.isNaN(v)
      ? Math.max(-(2 ** 31), Math.min(2 ** 31 - 1, Math.trunc(v))) : 0);
    return Array.isArray(size) ? [whole(size[0]), whole(size[1])] : [0, 0];
  }

  // Starts decoding a picture for the game; false when the browser cannot (the game then
  // decodes it itself).
  function decodePicture(ticket, name, trim) {
    const worker = pictureWorker;
    if (!worker) return false;
    const [width, height] = pictureSize(name);
    bytesOf(name).then((bytes) => {
      if (!bytes) {
        answers.push({ticket, error: 'no pack of the site holds it'});
        if (answers.length === 1) setTimeout(handOverPictures, 0);
        return;
      }
      const copy = bytes.slice();
      posted.add(ticket);
      worker.postMessage({ticket, bytes: copy, width, height, trim}, [copy.buffer]);
    });
    return true;
  }

  // Bytes the game makes room for: the kept box's, or the whole picture's.
  const roomOf = (a) => (a.shape ? a.shape[2] * a.shape[3] : a.width * a.height) * 4;

  let longestHandOver = 0;

  // Decoded pictures go to the game a few milliseconds' worth at a time, between its frames.
  function handOverPictures() {
    const started = performance.now();
    while (answers.length && performance.now() - started < 4) {
      const a = answers.shift();
      const one = performance.now();
      handOver(a);
      longestHandOver = Math.max(longestHandOver, performance.now() - one);
    }
    if (answers.length) setTimeout(handOverPictures, 0);
  }

  // One decoded picture to the game (or why it has none).
  function handOver(a) {
    if (!game || !game._fangwick_picture_decoded) return;
    if (a.error) {
      game.ccall('fangwick_picture_failed', null, ['number', 'string'], [a.ticket, a.error]);
      return;
    }
    if (!(a.pixels instanceof Uint8Array) || a.pixels.length !== roomOf(a)) {
      game.ccall('fangwick_picture_failed', null, ['number', 'string'], [a.ticket, 'the decoder\'s answer is damaged']);
      return;
    }
    // Straight into the room the game makes for them; it checks the size and shape first
    // (and answers itself when it refuses them).
    const shape = a.shape ? game._malloc(9 * 4) : 0;
    if (shape) game.HEAP32.set(a.shape, shape >> 2);
    const taken = (!a.shape || shape) && game._fangwick_picture_shape(a.ticket, a.width, a.height, shape);
    if (shape) game._free(shape);
    if (!taken) {
      if (a.shape && !shape) game.ccall('fangwick_picture_failed', null, ['number', 'string'], [a.ticket, 'out of memory']);
      return;
    }
    const at = game._fangwick_picture_pixels(a.ticket);
    if (at) game.HEAPU8.set(a.pixels, at);
    game._fangwick_picture_decoded(a.ticket);
  }

  function loadFactory(jsBytes) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([jsBytes], {type: 'text/javascript'}));
      const script = document.createElement('script');
      script.onload = () => {
        URL.revokeObjectURL(url);
        if (typeof window.createFangwick === 'function') resolve(window.createFangwick);
        else reject(new Error('fangwick.js did not define the game'));
      };
      script.onerror = () => reject(new Error('fangwick.js could not be run'));
      script.src = url;
      document.head.appendChild(script);
    });
  }

  // What every instance shares: the compiled code and the assets in /assets (`own`: files
  // written over them).
  function instanceOptions(extra, preRun = [], own = []) {
    return Object.assign({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
        return {};
      },
      preRun: [(m) => {
        m.FS.mkdir('/assets');
        for (const [name, bytes] of assetFiles) m.FS.writeFile('/assets/' + name, bytes);
        for (const [name, bytes] of own) m.FS.writeFile('/assets/' + name, bytes);
      }].concat(preRun),
    }, extra);
  }

  // The grown-ups' check before links out and the share is on in the page unless a parent
  // switched it off: ?gate=off, kept for later visits (?gate=on turns it on again).
  const GATE_KEY = CACHE_PREFIX + 'parental-gate';
  function parentalGateArgs() {
    const asked = params.get('gate');
    let kept = null;
    try {
      if (asked === 'on' || asked === 'off') localStorage.setItem(GATE_KEY, asked);
      kept = localStorage.getItem(GATE_KEY);
    } catch (e) {
      kept = asked;  // no storage: this visit only
    }
    return kept === 'off' ? [] : ['--parental-gate'];
  }

  function optionArgs() {
    const args = [];
    if (options.start) args.push('--start', options.start);
    if (options.seed) args.push('--seed', options.seed);
    if (options.ads) args.push('--ads', options.ads);
    return args;
  }

  // --- the settings store: IndexedDB through emscripten's IDBFS ---

  // How long the browser's storage may take to open before the game plays without it.
  const STORE_WAIT_MS = 4000;
  // A damaged settings file the game sets aside is kept only up to this (the game reads no
  // settings file larger): a huge one would otherwise be loaded on every later visit.
  const SET_ASIDE_MAX = 64 * 1024;
  const SETTINGS_FILE = STORE_DIR + '/settings.txt';

  // Opens the settings database as IDBFS does, giving up after STORE_WAIT_MS: storage that
  // never answers must not hold the game on its loading page. Resolves {db} or {why}.
  function openStore(m) {
    return new Promise((resolve) => {
      let settled = false;
      const give = (result) => {
        if (settled) {
          if (result.db) result.db.close();  // it answered after the game went on without it
          return;
        }
        settled = true;
        clearTimeout(timer);
        resolve(result);
      };
      const timer = setTimeout(() => give({why: 'the browser\'s storage did not answer', late: true}),
                               STORE_WAIT_MS);
      let request;
      try {
        request = indexedDB.open(STORE_DIR, m.IDBFS.DB_VERSION);
      } catch (e) {
        give({why: String(e)});
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const name = m.IDBFS.DB_STORE_NAME;
        const store = db.objectStoreNames.contains(name) ? request.transaction.objectStore(name)
                                                         : db.createObjectStore(name);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = () => give({db: request.result});
      request.onerror = (e) => {
        e.preventDefault();
        give({why: String(request.error)});
      };
    });
  }

  // Cuts what the game set aside beside its settings down to SET_ASIDE_MAX; true if it did.
  function trimSetAside(m) {
    let trimmed = false;
    for (const name of m.FS.readdir(STORE_DIR)) {
      const file = STORE_DIR + '/' + name;
      if (name === '.' || name === '..' || file === SETTINGS_FILE) continue;
      try {
        if (m.FS.isFile(m.FS.stat(file).mode) && m.FS.stat(file).size > SET_ASIDE_MAX) {
          m.FS.truncate(file, SET_ASIDE_MAX);
          console.info('fangwick: ' + file + ' is kept only up to ' + SET_ASIDE_MAX + ' bytes');
          trimmed = true;
        }
      } catch (e) { /* gone meanwhile */ }
    }
    return trimmed;
  }

  function visitOnly(why, loud) {
    console.info('fangwick: settings kept for this visit only (' + why + ')');
    if (loud) notice('Settings are kept for this visit only: the browser\'s storage did not answer.');
  }

  function mountStore(m) {
    m.FS.mkdir(STORE_DIR);
    m.addRunDependency('fangwick-store');
    const ready = () => m.removeRunDependency('fangwick-store');
    openStore(m).then(({db, why, late}) => {
      if (!db) {
        // Private windows, damaged databases and storage that never answers: the game starts
        // as on a first launch, and its settings live for this visit.
        visitOnly(why, late);
        ready();
        return;
      }
      m.IDBFS.dbs[STORE_DIR] = db;
      try {
        m.FS.mount(m.IDBFS, {}, STORE_DIR);
      } catch (e) {
        visitOnly(String(e), false);
        ready();
        return;
      }
      const loaded = (err) => {
        if (err) {
          visitOnly(String(err), false);
        } else {
          storePersistent = true;
          if (trimSetAside(m)) saveStore(m);
        }
        ready();
      };
      try {
        m.FS.syncfs(true, loaded);
      } catch (e) {
        loaded(e);
      }
    });
    // The store writes a temporary file and renames it over the settings: once the rename is
    // done the whole file goes to IndexedDB in one transaction, started at once (a page being
    // hidden or closed may run no more timers).
    const rename = m.FS.rename;
    m.FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(STORE_DIR + '/')) {
        trimSetAside(m);
        saveStore(m);
      }
      return result;
    };
  }

  function saveStore(m) {
    if (!storePersistent) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const saved = (err) => {
      syncing = false;
      if (err) console.info('fangwick: settings not saved to the browser (' + err + ')');
      if (syncAgain) { syncAgain = false; saveStore(m); }
    };
    try {
      m.FS.syncfs(false, saved);
    } catch (e) {
      saved(e);
    }
  }

  // --- the game ---

  // SDL checks a framebuffer's status at every switch of render target, and the browser asks
  // the GPU process, which answers only once it has done all that was sent before: the page's
  // thread waits for the GPU at least once a frame. A framebuffer found complete stays so while
  // the same picture, of the same size and format, is its only attachment; so the answer is
  // kept until a picture is attached, given new storage or deleted, and asked again then.
  function keepFramebufferStatus(gl) {
    if (!gl || gl.fangwickKept) return;
    gl.fangwickKept = true;
    const attached = new WeakMap();  // framebuffer -> its colour texture, as attached here
    const remade = new WeakMap();    // texture -> times its storage was given anew
    const complete = new WeakMap();  // framebuffer -> {texture, remade} as found complete
    const wrap = (name, around) => {
      const call = gl[name];
      gl[name] = function (...args) { return around(() => call.apply(gl, args), args); };
    };
    const renew = (texture) => { if (texture) remade.set(texture, (remade.get(texture) || 0) + 1); };
    const bound = () => gl.getParameter(gl.FRAMEBUFFER_BINDING);
    const unknown = (fb) => { if (fb) { attached.delete(fb); complete.delete(fb); } };
    for (const name of ['texImage2D', 'copyTexImage2D']) {
      wrap(name, (call, args) => {
        renew(gl.getParameter(args[0] === gl.TEXTURE_2D ? gl.TEXTURE_BINDING_2D : gl.TEXTURE_BINDING_CUBE_MAP));
        return call();
      });
    }
    wrap('deleteTexture', (call, [texture]) => { renew(texture); return call(); });
    wrap('framebufferTexture2D', (call, [, attachment, target, texture, level]) => {
      const fb = bound();
      // What was found of another picture is not its answer (the check compares the picture).
      if (fb && texture && attachment === gl.COLOR_ATTACHMENT0 && target === gl.TEXTURE_2D && level === 0) {
        attached.set(fb, texture);
      } else {
        unknown(fb);
      }
      return call();
    });
    wrap('framebufferRenderbuffer', (call) => { unknown(bound()); return call(); });
    wrap('checkFramebufferStatus', (call) => {
      const fb = bound();
      const texture = fb ? attached.get(fb) : undefined;
      if (!texture || gl.isContextLost()) return call();
      const was = complete.get(fb);
      const times = remade.get(texture) || 0;
      if (was && was.texture === texture && was.remade === times) return gl.FRAMEBUFFER_COMPLETE;
      const status = call();
      if (status === gl.FRAMEBUFFER_COMPLETE) complete.set(fb, {texture, remade: times});
      else complete.delete(fb);
      return status;
    });
  }

  // The page's milliseconds in WebGL calls: [waiting for the GPU process, handing it pixels,
  // all the others].
  const gpuMs = [0, 0, 0];
  function timeGpu() {
    const gl = game && game.ctx;
    if (!gl || gl.fangwickTimed) return;
    gl.fangwickTimed = true;
    // A framebuffer's status is asked of the GPU process, which answers once it has done all
    // that was sent before; any other call waits when the GPU process is too far behind.
    const waits = ['checkFramebufferStatus', 'readPixels', 'finish', 'getError'];
    const pixels = ['texImage2D', 'texSubImage2D'];
    for (const name of Object.getOwnPropertyNames(WebGLRenderingContext.prototype)) {
      if (name === 'constructor' || typeof gl[name] !== 'function') continue;
      const which = waits.includes(name) ? 0 : pixels.includes(name) ? 1 : 2;
      const call = gl[name];
      gl[name] = function () {
        const start = performance.now();
        try { return call.apply(gl, arguments); } finally { gpuMs[which] += performance.now() - start; }
      };
    }
  }

  function startGame() {
    const canvas = $('canvas');
    return new Promise((resolve, reject) => {
      let started = false;
      factory(instanceOptions({
        canvas,
        arguments: ['--store', STORE_DIR + '/settings.txt', '--assets', '/assets'].concat(optionArgs(),
                                                                                           parentalGateArgs()),
        // Pictures are decoded by the browser where it can, their sizes known from the index
        // before their pack has come.
        pictureSize: (name) => (pictureWorker && Object.hasOwn(bundle.pictures, name) ? pictureSize(name) : null),
        decodePicture,
        gpuMs: (which) => gpuMs[which],
        print: (line) => console.log(line),
        printErr: (line) => console.info(line),
        onGameStarted: () => {
          started = true;
          if (options.framebuffers !== 'ask') keepFramebufferStatus(game.ctx);
          watchSound();
          $('cover').classList.add('gone');
          if (document.fullscreenEnabled) $('fullscreen').classList.remove('gone');
          requestAnimationFrame(() => requestAnimationFrame(() => {
            api.firstFrameMs = performance.now();
            api.packsAtFirstFrame = morePacks ? 'some still coming' : 'all in';
          }));
          resolve();
        },
        onGameEnded: () => {
          $('cover').classList.remove('gone');
          showBar(null);
          say('Thanks for playing!');
          showRetry(() => location.reload());
          $('retry').textContent = 'Play again';
        },
        // main returns at once when it cannot start (a bad option: its message is on the
        // console); a game that started never returns from it.
        postRun: [() => {
          if (!started) reject(new Error('it stopped at once; the browser\'s console says why'));
        }],
        onAbort: (what) => {
          if (!started) reject(new Error('the game could not start: ' + what));
        },
      }, [(m) => {
        // The store must be in place before main reads the settings.
        game = m;
        mountStore(m);
      }])).catch(reject);
    });
  }

  // --- the driver: a fresh program for every script, on the virtual clock ---

  async function runScript(text) {
    await api.ready;
    await allPacks;
    const offline = navigator.onLine === false && !desktopPictures;
    const own = await (offline ? Promise.reject(new Error('offline')) : programPictures()).catch(async (e) => {
      console.info('fangwick: the desktop\'s pictures did not come (' + (e && e.message ? e.message : e) +
                   '): the script reads the site\'s, as the browser decodes them');
      return browserPicturesAsPng();
    });
    const input = new TextEncoder().encode(String(text));
    let at = 0;
    const out = [];
    const err = [];
    const m = await factory(instanceOptions({
      noInitialRun: true,
      stdin: () => (at < input.length ? input[at++] : null),
      stdout: (c) => { if (c !== null) out.push(c); },
      stderr: (c) => { if (c !== null) err.push(c); },
    }, [], own));
    const frame = options.frame ? ['--frame', options.frame] : [];
    const code = m.callMain(['--headless'].concat(optionArgs(), frame, ['--script', '-']));
    const decode = (bytes) => new TextDecoder().decode(new Uint8Array(bytes));
    return {code, output: decode(out), errors: decode(err)};
  }

  // --- the browser around the game ---

  // Says on the console when the sound starts and stops (tests listen for it).
  function watchSound() {
    const ctx = game && game.SDL2 && game.SDL2.audioContext;
    if (!ctx) return;
    console.info('fangwick: sound ' + ctx.state);
    ctx.addEventListener('statechange', () => console.info('fangwick: sound ' + ctx.state));
  }

  function resumeSound() {
    const ctx = game && game.SDL2 && game.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(() => {});
  }

  // The game keeps its 3:5 frame centred in the canvas, as in a desktop window.
  const FRAME_ASPECT = 768 / 1280;
  function frameBox() {
    const c = $('canvas').getBoundingClientRect();
    const w = Math.min(c.width, c.height * FRAME_ASPECT);
    const h = Math.min(c.height, c.width / FRAME_ASPECT);
    return {canvas: c, x: c.left + (c.width - w) / 2, y: c.top + (c.height - h) / 2, w, h};
  }

  // The full-screen button sits in a band beside the game's frame where one is wide enough,
  // else in the top right corner: never over the tools' tray at the bottom.
  function placeFullscreenButton() {
    const b = $('fullscreen');
    const size = 44;
    const gap = 10;
    const {canvas: c, x, y, w} = frameBox();
    let left = c.right - size - gap;
    let top = c.top + gap;
    if (y - c.top >= size + 2 * gap) top = c.top + (y - c.top - size) / 2;
    else if (c.right - (x + w) >= size + 2 * gap) left = x + w + (c.right - (x + w) - size) / 2;
    b.style.left = Math.round(left) + 'px';
    b.style.top = Math.round(top) + 'px';
    b.style.right = 'auto';
  }

  function toggleFullscreen() {
    if (!document.fullscreenEnabled) return;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  function wireBrowser() {
    // Browsers allow sound only after the player touches the page.
    for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
      window.addEventListener(type, resumeSound, {capture: true, passive: true});
    }
    document.addEventListener('visibilitychange', () => {
      const ctx = game && game.SDL2 && game.SDL2.audioContext;
      if (!ctx) return;
      if (document.hidden) ctx.suspend().catch(() => {});
      else ctx.resume().catch(() => {});
    });
    // Full screen: the button, F or F11 (the game's own F11 would stretch the canvas).
    $('fullscreen').addEventListener('click', toggleFullscreen);
    placeFullscreenButton();
    window.addEventListener('resize', placeFullscreenButton);
    window.addEventListener('orientationchange', placeFullscreenButton);
    window.addEventListener('keydown', (e) => {
      if (e.key === 'F11' || ((e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.metaKey && !e.altKey)) {
        e.preventDefault();
        e.stopPropagation();
        if (!e.repeat) toggleFullscreen();
      }
    }, {capture: true});
    // The browser's back gesture is the game's back key; the page stays.
    history.pushState({fangwick: true}, '');
    window.addEventListener('popstate', () => {
      if (game) game._fangwick_back_key();
      history.pushState({fangwick: true}, '');
    });
    // No page zoom from a double tap or a pinch under the finger.
    document.addEventListener('gesturestart', (e) => e.preventDefault());
    document.addEventListener('dblclick', (e) => e.preventDefault());
  }

  function registerOffline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.info('fangwick: no offline play (' + e + ')');
    });
  }

  async function boot() {
    // Asked for at once: what the browser offers takes a while to find out (a WebGL context).
    let bundleAsked = fetch('bundle.json', {cache: 'no-cache'});
    bundleAsked.catch(() => {});  // a network that failed: the download says so
    let missing = [];
    const sayMissing = () => {
      showBar(null);
      say('Fangwick needs a browser with ' + missing.join(' and ') + ' to play, and this one ' +
          'does not offer ' + (missing.length > 1 ? 'them' : 'it') + '. Please open the game in ' +
          'an up-to-date Chrome, Firefox, Safari or Edge' +
          (missing.includes('WebGL') ? ', with hardware acceleration turned on.' : '.'));
      document.title = 'Fangwick: this browser cannot play it';
      return new Error('missing ' + missing.join(', '));
    };
    if (typeof WebAssembly !== 'object') {
      missing = missingFeatures();
      throw sayMissing();
    }
    // WebGL is looked for once the first files are on their way: making a context to see takes
    // a while, and the link is busy meanwhile.
    const lookForWebGL = () => {
      missing = missingFeatures();
      if (missing.length) throw new Error('missing ' + missing.join(', '));
    };
    registerOffline();
    wireBrowser();
    for (;;) {
      try {
        await download(bundleAsked, lookForWebGL);
        break;
      } catch (e) {
        if (missing.length) throw sayMissing();
        showBar(null);
        say('The game could not be downloaded (' + (e && e.message ? e.message : e) + '). ' +
            'Check the connection and try again.');
        bundleAsked = null;
        await new Promise((resolve) => showRetry(resolve));
      }
    }
    try {
      await startGame();
    } catch (e) {
      // A bad option in the address (?start=NoSuchScreen) or a program that stopped at once.
      showBar(null);
      say('The game could not start (' + (e && e.message ? e.message : e) + ').');
      throw e;
    }
  }

  api.ready = boot();
  api.ready.catch((e) => console.info('fangwick: ' + e));
})();
