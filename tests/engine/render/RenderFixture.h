#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/backends/headless/RecordingPlatform.h"

namespace fw::render_test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

constexpr Rgba kBlack{0, 0, 0};
constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kGreen{0, 255, 0};
constexpr Rgba kBlue{0, 0, 255};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kMagenta{255, 0, 255};

// Colours compare within a small tolerance: blending rounds differently per path.
inline bool near(const Rgba& a, const Rgba& b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A folder of fixture files that goes away with the test.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("fw-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  void writeText(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // A picture whose pixel (x, y), y down, is colour(x, y).
  template <class F>
  void writePng(const std::string& name, int w, int h, F colour) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgba c = colour(x, y);
        px[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                        static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
      }
    }
    ASSERT_EQ(IMG_SavePNG(s, (path_ / name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  void writeSolidPng(const std::string& name, int w, int h, Rgba c) const {
    writePng(name, w, h, [c](int, int) { return c; });
  }

 private:
  std::filesystem::path path_;
};

// A frame drawn offscreen by SDL's software renderer, read back pixel by pixel. Pictures go
// straight into its pixels, or with `viaTextures` through the renderer's own copies (as a
// window's renderer draws them), into pixels of `format`.
class Offscreen {
 public:
  Offscreen(int w, int h, Size design = {768, 1024}, bool viaTextures = false,
            Uint32 format = SDL_PIXELFORMAT_RGBA32)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        sdl_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
        renderer_(sdl_, {static_cast<float>(w), static_cast<float>(h)}, design,
                  viaTextures ? nullptr : surface_) {}
  ~Offscreen() {
    if (Engine::exists()) textures().releaseGpu(sdl_);
    if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  bool ok() const { return sdl_ != nullptr; }
  Renderer& renderer() { return renderer_; }
  SDL_Renderer* sdl() const { return sdl_; }

  void clear(Rgba c = kBlack) { renderer_.clear({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}); }
  // Clears, then draws the tree the way the director draws a scene.
  void draw(Node& root, Rgba background = kBlack) {
    clear(background);
    root.visit(renderer_, Affine{});
    flush();
  }
  void flush() {
    renderer_.flush();
    SDL_RenderFlush(sdl_);
  }

  Rgba pixel(int x, int y) const {
    const auto* px = static_cast<const Uint32*>(surface_->pixels);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px[y * (surface_->pitch / 4) + x], surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }
  void setPixel(int x, int y, Rgba c) {
    auto* px = static_cast<Uint32*>(surface_->pixels);
    px[y * (surface_->pitch / 4) + x] =
        SDL_MapRGBA(surface_->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                    static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
  }
  // The pixel under a design point (the centre of the pixel that holds it).
  Rgba at(Vec2 design) const {
    const Vec2 p = renderer_.toPixel(design);
    return pixel(std::clamp(static_cast<int>(p.x), 0, surface_->w - 1),
                 std::clamp(static_cast<int>(p.y), 0, surface_->h - 1));
  }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  int count(Rgba c) const { return width() * height() - countNot(c); }
  // How many pixels differ from the colour.
  int countNot(Rgba c) const {
    int n = 0;
    for (int y = 0; y < surface_->h; ++y) {
      for (int x = 0; x < surface_->w; ++x) n += near(pixel(x, y), c, 0) ? 0 : 1;
    }
    return n;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* sdl_;
  Renderer renderer_;
};

// Pixels that differ between two frames of one size; the first few are reported.
inline int differingPixels(const Offscreen& a, const Offscreen& b) {
  int differ = 0;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (!(a.pixel(x, y) == b.pixel(x, y)) && differ++ < 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << a.pixel(x, y) << ", drawn whole "
                      << b.pixel(x, y);
      }
    }
  }
  return differ;
}

// Every pixel of a colour of its own, so a pixel taken from the wrong place shows.
inline Rgba pattern(int x, int y, int alpha) {
  return {(x * 7 + y) % 256, (y * 5) % 256, (x + y * 3) % 256, alpha};
}

// An engine whose pictures come from a temporary folder and whose log is kept.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : engine_(makeParts(log_, assets_.path())) { setenv("SDL_VIDEODRIVER", "dummy", 0); }

  static Engine::Parts makeParts(std::vector<std::string>& log, std::filesystem::path dir) {
    Engine::Parts parts;
    parts.platform = std::make_unique<RecordingPlatform>(log);
    parts.assetDir = std::move(dir);
    parts.seed = 7;
    return parts;
  }

  // Log lines that mention the text.
  int logLinesNaming(const std::string& text) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  // Three pictures to stack: an opaque back, a half-clear glass, a card with a clear rim.
  void writeStackPictures() {
    assets_.writePng("back.png", 400, 500, [](int x, int y) { return pattern(x, y, 255); });
    assets_.writePng("glass.png", 150, 150, [](int x, int y) { return pattern(y, x, 128); });
    assets_.writePng("card.png", 120, 90, [](int x, int y) {
      return x < 4 || y < 4 ? Rgba{0, 0, 0, 0} : pattern(x + 9, y, 255);
    });
  }

  TempDir assets_;
  std::vector<std::string> log_;
  Engine engine_;
};

}  // namespace fw::render_test
