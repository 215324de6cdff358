// The picture worker's own small program (pictures.wasm, used by web/pictures.js): the pixels
// the browser decoded are put in the game's order and measured with the game's own code, off
// the page's thread, so that the game only has to copy them in.
#include <cstdint>

#include "engine/PictureShape.h"

extern "C" {

// Red, green, blue, alpha bytes (as WebGL reads them back) to the game's order in place: blue,
// green, red, alpha in memory (WebAssembly's words are little-endian).
__attribute__((used)) void fw_to_game_order(std::uint32_t* pixels, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = pixels[i];
    pixels[i] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
  }
}

// The shape of a width x height picture in `out`: the kept box, then the solid one (x, y, w, h
// each), then whether it is opaque.
__attribute__((used)) void fw_shape(const std::uint32_t* pixels, int width, int height, int trim,
                                    int* out) {
  const fw::PictureShape s = fw::shapeOf(pixels, width, height, width, trim != 0);
  const int values[] = {s.kept.x,  s.kept.y,  s.kept.w,  s.kept.h, s.solid.x,
                        s.solid.y, s.solid.w, s.solid.h, s.opaque ? 1 : 0};
  for (int i = 0; i < 9; ++i) out[i] = values[i];
}

}
