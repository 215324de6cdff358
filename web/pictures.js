// Decodes the game's pictures with the browser's own decoders, in a worker off the page's
// thread. The page posts {ticket, bytes}; the answer is {ticket, width, height, pixels}: red,
// green, blue and alpha a pixel, not premultiplied, rows from the top, as the file holds them;
// or {ticket, error}. The first message says whether this browser can: {ready: true|false}.
'use strict';

let gl = null;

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

function pixelsOf(bitmap) {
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
    const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const error = gl.getError();
    if (error !== gl.NO_ERROR) throw new Error('WebGL error ' + error + ' reading the picture');
    return pixels;
  } finally {
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
  }
}

gl = open();
self.postMessage({ready: !!gl});

self.onmessage = async (event) => {
  const {ticket, bytes} = event.data;
  try {
    const bitmap = await createImageBitmap(new Blob([bytes]),
                                           {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    const {width, height} = bitmap;
    let pixels;
    try {
      if (width > gl.getParameter(gl.MAX_TEXTURE_SIZE) || height > gl.getParameter(gl.MAX_TEXTURE_SIZE)) {
        throw new Error('it is larger than this browser decodes (' + width + ' x ' + height + ')');
      }
      pixels = pixelsOf(bitmap);
    } finally {
      bitmap.close();
    }
    self.postMessage({ticket, width, height, pixels}, [pixels.buffer]);
  } catch (e) {
    self.postMessage({ticket, error: String(e && e.message ? e.message : e)});
  }
};
