#ifdef __EMSCRIPTEN__

#include "engine/backends/sdl/WebPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/PictureShape.h"
#include "engine/Texture.h"

// The page answers a picture's size from the site's index (as it is there, for the engine to
// judge), and decodes it in its worker; 0 when it cannot (no worker, a picture it does not
// know).
EM_JS(int, fw_page_picture_size, (const char* name, int* width, int* height), {
  const size = Module.pictureSize ? Module.pictureSize(UTF8ToString(name)) : null;
  if (!size) return 0;
  HEAP32[width >> 2] = size[0];
  HEAP32[height >> 2] = size[1];
  return 1;
});

EM_JS(int, fw_page_decode_picture, (unsigned ticket, const char* name, int trim), {
  return Module.decodePicture && Module.decodePicture(ticket, UTF8ToString(name), trim !== 0) ? 1 : 0;
});

namespace fw {

namespace {

class BrowserPictures final : public PictureDecoder {
 public:
  bool size(const std::string& name, int& width, int& height) override {
    return fw_page_picture_size(name.c_str(), &width, &height) != 0;
  }
  bool start(unsigned ticket, const std::string& name, bool trim) override {
    return fw_page_decode_picture(ticket, name.c_str(), trim ? 1 : 0) != 0;
  }
};

}  // namespace

// A scene whose pictures are still on their way or being decoded waits this long at most
// before it is shown as far as it is.
constexpr double kHoldSeconds = 10;

void useBrowserPictures(TextureCache& cache) {
  static BrowserPictures decoder;
  cache.setPictureDecoder(&decoder);
  // The scene going on shows until the next one's pictures are in, so that one is never
  // drawn without them.
  director().holdSceneChangesWhile([&cache] { return cache.waitingOutside(); }, kHoldSeconds);
}

}  // namespace fw

// The page's answers, on the game's thread between frames: the picture's size and, when the
// worker measured it, its shape (`box`: the kept box then the solid one, x, y, w, h each, then
// whether it is opaque; null: not measured); 1 when taken. Then where its pixels go (the page
// writes them there), then that they are in.
extern "C" EMSCRIPTEN_KEEPALIVE int fangwick_picture_shape(unsigned ticket, int width, int height,
                                                          const int* box) {
  if (!fw::Engine::exists()) return 0;
  fw::PictureShape shape;
  if (box != nullptr) {
    shape.kept = {box[0], box[1], box[2], box[3]};
    shape.solid = {box[4], box[5], box[6], box[7]};
    shape.opaque = box[8] != 0;
  }
  return fw::textures().outsideShape(ticket, width, height, box != nullptr ? &shape : nullptr) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* fangwick_picture_pixels(unsigned ticket) {
  return fw::Engine::exists() ? fw::textures().outsidePixels(ticket) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_picture_decoded(unsigned ticket) {
  if (fw::Engine::exists()) fw::textures().decodedOutside(ticket);
}

extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_picture_failed(unsigned ticket, const char* why) {
  if (fw::Engine::exists()) fw::textures().failedOutside(ticket, why != nullptr ? why : "");
}

// For the page's tests: a picture decoded by the program's own decoder and measured as the
// game measures it (trimmed), as the page's worker answers it: the kept pixels in the pictures'
// own order (blue, green, red, alpha in memory; rows from the top), in memory the caller frees;
// `info` gets the width, the height, the kept box, the solid box and whether it is opaque. Null
// when the program cannot read it.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* fangwick_decode_here(const char* path, int* info) {
  SDL_Surface* loaded = IMG_Load(path);
  if (loaded == nullptr) return nullptr;
  SDL_Surface* ours = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (ours == nullptr) return nullptr;
  const fw::PictureShape s = fw::shapeOf(static_cast<const std::uint32_t*>(ours->pixels), ours->w,
                                         ours->h, ours->pitch / 4, true);
  const std::size_t row = static_cast<std::size_t>(s.kept.w) * 4;
  auto* out = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(1, row * static_cast<std::size_t>(s.kept.h))));
  if (out != nullptr) {
    for (int y = 0; y < s.kept.h; ++y) {
      std::memcpy(out + row * static_cast<std::size_t>(y),
                  static_cast<const unsigned char*>(ours->pixels) +
                      static_cast<std::ptrdiff_t>(s.kept.y + y) * ours->pitch + s.kept.x * 4,
                  row);
    }
    const int values[] = {ours->w,   ours->h,   s.kept.x,  s.kept.y,  s.kept.w,          s.kept.h,
                          s.solid.x, s.solid.y, s.solid.w, s.solid.h, s.opaque ? 1 : 0};
    std::memcpy(info, values, sizeof values);
  }
  SDL_FreeSurface(ours);
  return out;
}

#endif
