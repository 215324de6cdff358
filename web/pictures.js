// Decodes the game's pictures with the browser's own decoders, in a worker off the page's
// thread. The page posts {ticket, bytes, width, height, trim} (the size the game expects, if
// it does, and whether it trims the picture's clear border); the answer is
// {ticket, width, height, shape, pixels}: `shape` the kept box then the solid one (x, y, w, h
// each) and whether it is opaque, measured by the game's own code (pictures.wasm), or null
// where that could not be had (the game measures it then); `pixels` the kept box's (the whole
// picture's without a shape): blue, green, red and alpha a pixel (the game's own order, so the
// page's thread only copies them), not premultiplied, rows from the top, as the file holds
// them. Or {ticket, error}. The first message says whether this browser can: {ready: true|false}.
'use strict';

let gl = null;
let measure = null;  // pictures.wasm's exports, once it is in

// Pixels come back through WebGL exactly as decoded; a 2D canvas keeps them premultiplied,
// which changes the colour of partly clear pixels.
function open() {
  if (typeof OffscreenCanvas !== 'function' || typeof createImageBitmap !== 'function') return null;
  try {
    const canvas = new OffscreenCanvas(1, 1);
    const attributes = {premultipliedAlpha: false, antialias: false, depth: false, stencil: false};
    return canvas.getContext('webgl2', attributes) || canvas.getContext('webgl', attributes);
  } catch (e) {
    return null;
  }
}

// The game's code for a picture's shape; without it the game measures pictures itself.
async function loadMeasure() {
  try {
    const response = await fetch('pictures.wasm');
    if (!response.ok) throw new Error('status ' + response.status);
    const module = await WebAssembly.compile(await response.arrayBuffer());
    // It asks for nothing it uses: every import is a stand-in.
    const imports = {};
    for (const i of WebAssembly.Module.imports(module)) {
      (imports[i.module] = imports[i.module] || {})[i.name] = () => 0;
    }
    const instance = await WebAssembly.instantiate(module, imports);
    if (instance.exports._initialize) instance.exports._initialize();
    return instance.exports;
  } catch (e) {
    console.info('fangwick: pictures are measured by the game (' + (e.message || e) + ')');
    return null;
  }
}

// Reads the decoded picture back into `into` (bytes), red, green, blue, alpha a pixel.
function readBack(bitmap, into) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
  const framebuffer = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
  try {
    if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) {
      throw new Error('the decoded picture cannot be read back');
    }
    gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, into);
    const error = gl.getError();
    if (error !== gl.NO_ERROR) throw new Error('WebGL error ' + error + ' reading the picture');
  } finally {
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
  }
}

// The picture in the game's order, measured and cut to its kept box by pictures.wasm.
function measured(bitmap, trim) {
  const {width, height} = bitmap;
  const bytes = width * height * 4;
  const at = measure.malloc(bytes + 36);
  if (!at) throw new Error('no memory for its pixels');
  try {
    // Views after the allocation: it may have grown the memory.
    readBack(bitmap, new Uint8Array(measure.memory.buffer, at, bytes));
    measure.fw_to_game_order(at, width * height);
    measure.fw_shape(at, width, height, trim ? 1 : 0, at + bytes);
    const shape = Array.from(new Int32Array(measure.memory.buffer, at + bytes, 9));
    const [kx, ky, kw, kh] = shape;
    const whole = new Uint8Array(measure.memory.buffer, at, bytes);
    const pixels = new Uint8Array(kw * kh * 4);
    for (let y = 0; y < kh; y++) {
      const from = ((ky + y) * width + kx) * 4;
      pixels.set(whole.subarray(from, from + kw * 4), y * kw * 4);
    }
    return {shape, pixels};
  } finally {
    measure.free(at);
  }
}

// The whole picture in the game's order, for the game to measure.
function unmeasured(bitmap) {
  const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
  readBack(bitmap, pixels);
  const words = new Uint32Array(pixels.buffer);
  for (let i = 0; i < words.length; i++) {
    const v = words[i];
    words[i] = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >>> 16) & 0xff);
  }
  return {shape: null, pixels};
}

gl = open();
const measuring = gl ? loadMeasure().then((m) => { measure = m; }) : Promise.resolve();
self.postMessage({ready: !!gl});

self.onmessage = async (event) => {
  const {ticket, bytes, width: expectedWidth, height: expectedHeight, trim = true} = event.data;
  try {
    const bitmap = await createImageBitmap(new Blob([bytes]),
                                           {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    const {width, height} = bitmap;
    let answer;
    try {
      // Only the size the game made room for: a file that is not what the index says is
      // never read back whole.
      if (expectedWidth !== undefined && (width !== expectedWidth || height !== expectedHeight)) {
        throw new Error('it is ' + width + ' x ' + height + ' pixels, not the ' + expectedWidth + ' x ' +
                        expectedHeight + ' the site\'s index says');
      }
      if (width > gl.getParameter(gl.MAX_TEXTURE_SIZE) || height > gl.getParameter(gl.MAX_TEXTURE_SIZE)) {
        throw new Error('it is larger than this browser decodes (' + width + ' x ' + height + ')');
      }
      await measuring;
      answer = measure ? measured(bitmap, trim) : unmeasured(bitmap);
    } finally {
      bitmap.close();
    }
    self.postMessage({ticket, width, height, shape: answer.shape, pixels: answer.pixels}, [answer.pixels.buffer]);
  } catch (e) {
    self.postMessage({ticket, error: String(e && e.message ? e.message : e)});
  }
};
