#ifdef __EMSCRIPTEN__

#include "engine/backends/sdl/WebPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Texture.h"

// The page answers a picture's size from the site's index, and decodes it in its worker; 0
// when it cannot (no worker, a picture it does not know).
EM_JS(int, fw_page_picture_size, (const char* name, int* width, int* height), {
  const size = Module.pictureSize ? Module.pictureSize(UTF8ToString(name)) : null;
  if (!size) return 0;
  HEAP32[width >> 2] = size[0];
  HEAP32[height >> 2] = size[1];
  return 1;
});

EM_JS(int, fw_page_decode_picture, (unsigned ticket, const char* name), {
  return Module.decodePicture && Module.decodePicture(ticket, UTF8ToString(name)) ? 1 : 0;
});

namespace fw {

namespace {

class BrowserPictures final : public PictureDecoder {
 public:
  bool size(const std::string& name, int& width, int& height) override {
    return fw_page_picture_size(name.c_str(), &width, &height) != 0 && width > 0 && height > 0;
  }
  bool start(unsigned ticket, const std::string& name) override {
    return fw_page_decode_picture(ticket, name.c_str()) != 0;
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

// The page's answers, on the game's thread between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_picture_decoded(unsigned ticket, int width, int height,
                                                              const unsigned char* rgba) {
  if (fw::Engine::exists()) fw::textures().decodedOutside(ticket, width, height, rgba);
}

extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_picture_failed(unsigned ticket, const char* why) {
  if (fw::Engine::exists()) fw::textures().failedOutside(ticket, why != nullptr ? why : "");
}

// For the page's tests: a picture decoded by the program's own decoder, as the page's worker
// answers it (red, green, blue, alpha a pixel, rows from the top), in memory the caller frees;
// null when the program cannot read it.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* fangwick_decode_here(const char* path, int* width,
                                                                   int* height) {
  SDL_Surface* loaded = IMG_Load(path);
  if (loaded == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return nullptr;
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  auto* out = static_cast<unsigned char*>(std::malloc(row * static_cast<std::size_t>(rgba->h)));
  if (out != nullptr) {
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(out + row * static_cast<std::size_t>(y),
                  static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
    }
    *width = rgba->w;
    *height = rgba->h;
  }
  SDL_FreeSurface(rgba);
  return out;
}

#endif
