#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/sdl/FrameBands.h"

namespace {

// A window stand-in: SDL's software renderer drawing into a surface the test can read.
class Output {
 public:
  Output(int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~Output() {
    bands.release();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
  }
  // One frame as the window draws it: the blur from the picture drawn small, the bands, the
  // picture (`paint` fills the rectangle it is given, at any size), then `extra` (what the
  // game draws beyond its box).
  template <typename Paint, typename Extra>
  void frame(SDL_Rect content, const Paint& paint, const Extra& extra) {
    const SDL_Rect whole{0, 0, w(), h()};
    bands.makeBlur(renderer_, whole, content, w(), h(), [&](int sw, int sh) {
      const float kx = static_cast<float>(sw) / static_cast<float>(w());
      const float ky = static_cast<float>(sh) / static_cast<float>(h());
      const SDL_Rect small{static_cast<int>(content.x * kx), static_cast<int>(content.y * ky),
                           static_cast<int>(std::ceil(content.w * kx)), static_cast<int>(std::ceil(content.h * ky))};
      paint(renderer_, small);
    });
    bands.paint(renderer_, content, w(), h());
    paint(renderer_, content);
    extra(renderer_);
    SDL_RenderPresent(renderer_);
  }

  fw::FrameBands bands;

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// The worst picture to stretch: one-pixel black and white columns over a red lower half, a
// picture drawn with linear filtering as the game's are.
class Barcode {
 public:
  explicit Barcode(SDL_Renderer* r, int w, int h) {
    texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        pixels[static_cast<std::size_t>(y) * w + x] =
            y >= h / 2 ? 0xFFDC2828u : (x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
      }
    }
    SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 4);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  }
  ~Barcode() { SDL_DestroyTexture(texture_); }
  Barcode(const Barcode&) = delete;
  Barcode& operator=(const Barcode&) = delete;
  void operator()(SDL_Renderer* r, SDL_Rect at) const { SDL_RenderCopy(r, texture_, nullptr, &at); }

 private:
  SDL_Texture* texture_;
};

void nothing(SDL_Renderer*) {}

int brightness(SDL_Color c) { return c.r + c.g + c.b; }

bool inside(SDL_Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

struct Layout {
  const char* name;
  int w, h;
  SDL_Rect content;
};
// A portrait window with the squeezed screen's bands above and below, a wide window with the
// letterbox beside the frame, a tall one with both, a screen against one edge.
const Layout kLayouts[] = {
    {"portrait", 144, 240, {0, 24, 144, 192}},
    {"wide", 300, 150, {105, 0, 90, 150}},
    {"tall", 100, 250, {0, 60, 100, 130}},
    {"against the top", 120, 200, {0, 0, 120, 150}},
};

// Bands are never stripes: neighbouring band pixels differ by little, however sharp the
// picture's edge is. Stretching the edge rows gave the barcode back.
TEST(FrameBands, BandsAreACalmBlurOfThePictureNeverStripes) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    Output out(l.w, l.h);
    ASSERT_TRUE(out.ok()) << SDL_GetError();
    const Barcode barcode(out.renderer(), l.content.w, l.content.h);
    for (int frame = 0; frame < 2; ++frame) {
      out.frame(l.content, barcode, nothing);
      ASSERT_GT(out.bands.blurSize().x, 0);
      int worstStep = 0;
      for (int y = 0; y < out.h(); ++y) {
        for (int x = 0; x < out.w(); ++x) {
          if (inside(l.content, x, y)) continue;
          const SDL_Color c = out.at(x, y);
          if (x + 1 < out.w() && !inside(l.content, x + 1, y)) {
            const SDL_Color n = out.at(x + 1, y);
            worstStep = std::max({worstStep, std::abs(c.r - n.r), std::abs(c.g - n.g), std::abs(c.b - n.b)});
          }
        }
      }
      EXPECT_LE(worstStep, 12) << "frame " << frame;
    }
    // The picture itself is shown as it was drawn.
    EXPECT_EQ(brightness(out.at(l.content.x, l.content.y)), 0);
    EXPECT_EQ(brightness(out.at(l.content.x + 1, l.content.y)), 3 * 255);
  }
}

// The blur keeps the picture's colour, a little dimmed.
TEST(FrameBands, BandsTakeThePicturesColourDimmedNeverBlack) {
  const Layout& l = kLayouts[1];
  Output out(l.w, l.h);
  ASSERT_TRUE(out.ok()) << SDL_GetError();
  const auto teal = [](SDL_Renderer* r, SDL_Rect c) {
    SDL_SetRenderDrawColor(r, 40, 200, 160, 255);
    SDL_RenderFillRect(r, &c);
  };
  const auto dimmed = [](int v) { return v * fw::FrameBands::kDim / 255; };
  for (int frame = 0; frame < 2; ++frame) {
    out.frame(l.content, teal, nothing);
    for (const int x : {0, 50, 250, 299}) {
      const SDL_Color c = out.at(x, 75);
      EXPECT_NEAR(c.r, dimmed(40), 3) << x << " in frame " << frame;
      EXPECT_NEAR(c.g, dimmed(200), 3) << x << " in frame " << frame;
      EXPECT_NEAR(c.b, dimmed(160), 3) << x << " in frame " << frame;
    }
  }
  EXPECT_EQ(out.bands.blurSize().x <= fw::FrameBands::kBlurSide, true);
  EXPECT_EQ(out.bands.blurSize().y <= fw::FrameBands::kBlurSide, true);
}

// What the game draws beyond its screen's box (the tool tray reaching the window's bottom)
// lies over the bands.
TEST(FrameBands, WhatTheGameDrawsBeyondItsBoxShowsOverTheBands) {
  const Layout& l = kLayouts[0];
  Output out(l.w, l.h);
  ASSERT_TRUE(out.ok()) << SDL_GetError();
  const auto tray = [](SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 250, 150, 60, 255);
    const SDL_Rect panel{20, 200, 100, 40};
    SDL_RenderFillRect(r, &panel);
  };
  const Barcode barcode(out.renderer(), l.content.w, l.content.h);
  for (int frame = 0; frame < 3; ++frame) {
    out.frame(l.content, barcode, tray);
    const SDL_Color c = out.at(60, 235);
    EXPECT_EQ(std::make_tuple(c.r, c.g, c.b), std::make_tuple(250, 150, 60)) << "frame " << frame;
  }
}

// A picture of one colour, filling the rectangle it is given.
auto fill(SDL_Color colour) {
  return [colour](SDL_Renderer* r, SDL_Rect c) {
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, 255);
    SDL_RenderFillRect(r, &c);
  };
}

// The bands' pixels outside `content`, row by row.
std::vector<std::uint32_t> bandPixels(const Output& out, SDL_Rect content) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < out.h(); ++y) {
    for (int x = 0; x < out.w(); ++x) {
      if (inside(content, x, y)) continue;
      const SDL_Color c = out.at(x, y);
      pixels.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
  }
  return pixels;
}

// Between the blur's remakes the bands are kept as they were laid over the window, never past
// a remake: once the picture under them changes, the screen moves, or the bands go and come
// back, the window shows what a first frame of the new picture would. Each row: a teal picture
// for `before` frames (from a fresh start), then an orange one, at `moved` when it is not empty,
// after `gone` frames with the picture over the whole window.
TEST(FrameBands, KeptBandsFollowThePictureUnderThem) {
  struct Case {
    const char* what;
    int before;
    SDL_Rect moved;
    int gone;
  };
  const SDL_Rect at{105, 0, 90, 150};
  const SDL_Rect whole{0, 0, 300, 150};
  const Case cases[] = {
      {"the picture changes the frame after the blur was made", 1, {}, 0},
      {"the picture changes two frames after", 2, {}, 0},
      {"the picture changes as the blur is made again", fw::FrameBands::kBlurFrames, {}, 0},
      {"the screen moves", 4, {60, 0, 90, 150}, 0},
      {"the screen grows", 2, {90, 0, 120, 150}, 0},
      {"the bands go and come back", 2, {}, 1},
  };
  const auto teal = fill({40, 200, 160, 255});
  const auto orange = fill({250, 150, 60, 255});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect after = c.moved.w > 0 ? c.moved : at;
    // The bands as the first frame of each picture has them.
    Output first(300, 150);
    ASSERT_TRUE(first.ok()) << SDL_GetError();
    first.frame(at, teal, nothing);
    const std::vector<std::uint32_t> tealBands = bandPixels(first, at);
    Output fresh(300, 150);
    fresh.frame(after, orange, nothing);
    const std::vector<std::uint32_t> orangeBands = bandPixels(fresh, after);
    ASSERT_NE(tealBands, std::vector<std::uint32_t>{});

    Output out(300, 150);
    for (int frame = 0; frame < c.before; ++frame) {
      out.frame(at, teal, nothing);
      EXPECT_EQ(bandPixels(out, at), tealBands) << "teal frame " << frame;
    }
    for (int frame = 0; frame < c.gone; ++frame) out.frame(whole, orange, nothing);
    // Made again within callsToFollow() frames of the change (the blur begun before it is
    // finished first, a halving a frame), and at once where the screen moved.
    const int within = c.moved.w > 0 || c.gone > 0 ? 1 : out.bands.callsToFollow();
    for (int frame = 0; frame < within + fw::FrameBands::kBlurFrames; ++frame) {
      out.frame(after, orange, nothing);
      const std::vector<std::uint32_t> now = bandPixels(out, after);
      if (frame >= within - 1) {
        EXPECT_EQ(now, orangeBands) << "orange frame " << frame;
      } else if (c.moved.w == 0) {
        // Until then the last blur, never one half made.
        EXPECT_TRUE(now == tealBands || now == orangeBands) << "orange frame " << frame;
      }
    }
  }
}

// What is drawn over the bands and kept from frame to frame is drawn again where they show
// only when they say they look otherwise: whenever the band pixels change from one frame to
// the next, looks() has changed too. Pictures that change, a screen that moves, bands that go
// (the picture over the whole window) and come back.
TEST(FrameBands, TheBandsSayWhenTheyLookOtherwise) {
  const auto teal = fill({40, 200, 160, 255});
  const auto orange = fill({250, 150, 60, 255});
  const SDL_Rect at{105, 0, 90, 150}, moved{60, 0, 90, 150}, whole{0, 0, 300, 150};
  struct Step {
    SDL_Rect content;
    bool orangeNow;
  };
  std::vector<Step> steps;
  for (int i = 0; i < 4; ++i) steps.push_back({at, false});
  for (int i = 0; i < 5; ++i) steps.push_back({at, true});
  for (int i = 0; i < 3; ++i) steps.push_back({moved, true});
  for (int i = 0; i < 2; ++i) steps.push_back({whole, false});
  for (int i = 0; i < 4; ++i) steps.push_back({at, false});
  Output out(300, 150);
  ASSERT_TRUE(out.ok()) << SDL_GetError();
  std::vector<std::uint32_t> last;
  unsigned long long lastLook = 0;
  int changes = 0, kept = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.orangeNow) {
      out.frame(s.content, orange, nothing);
    } else {
      out.frame(s.content, teal, nothing);
    }
    // The whole window's pixels outside the picture (none when it covers the window).
    std::vector<std::uint32_t> now = bandPixels(out, s.content);
    if (i > 0 && out.bands.looks() == lastLook) {
      EXPECT_EQ(now, last) << "frame " << i << ": the bands changed but say they look the same";
      ++kept;
    }
    if (i > 0 && now != last) ++changes;
    last = now;
    lastLook = out.bands.looks();
  }
  EXPECT_GT(changes, 0);
  EXPECT_GT(kept, 0);
}

// Bands kept stretched while the blur stays are the pixels of bands stretched anew each
// frame: pictures that change, a screen that moves, every layout.
TEST(FrameBands, BandsKeptStretchedAreTheBandsStretchedEachFrame) {
  const auto teal = fill({40, 200, 160, 255});
  const auto orange = fill({250, 150, 60, 255});
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    Output kept(l.w, l.h), anew(l.w, l.h);
    ASSERT_TRUE(kept.ok() && anew.ok()) << SDL_GetError();
    anew.bands.setStretchKept(false);
    const Barcode keptBars(kept.renderer(), 31, 17), anewBars(anew.renderer(), 31, 17);
    SDL_Rect moved = l.content;
    moved.x += l.content.x > 0 ? -7 : 0;
    moved.y += l.content.y > 0 ? -5 : 0;
    for (int frame = 0; frame < 20; ++frame) {
      const SDL_Rect at = frame >= 14 ? moved : l.content;
      for (Output* out : {&kept, &anew}) {
        const Barcode& bars = out == &kept ? keptBars : anewBars;
        if (frame < 5) {
          out->frame(at, teal, nothing);
        } else if (frame < 10) {
          out->frame(at, bars, nothing);
        } else {
          out->frame(at, orange, nothing);
        }
      }
      EXPECT_EQ(bandPixels(kept, at), bandPixels(anew, at)) << "frame " << frame;
    }
  }
}

TEST(FrameBands, CoverReachesEveryEdgeKeepingThePicturesShape) {
  struct Case {
    SDL_Rect content;
    int w, h;
  };
  for (const Case& c : {Case{{105, 0, 90, 150}, 300, 150}, Case{{0, 24, 144, 192}, 144, 240},
                        Case{{0, 0, 120, 150}, 120, 200}, Case{{10, 10, 20, 20}, 40, 40}}) {
    const SDL_FRect r = fw::FrameBands::coverRect(c.content, c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_LE(r.x, 0.01f) << at;
    EXPECT_LE(r.y, 0.01f) << at;
    EXPECT_GE(r.x + r.w, static_cast<float>(c.w) - 0.01f) << at;
    EXPECT_GE(r.y + r.h, static_cast<float>(c.h) - 0.01f) << at;
    EXPECT_NEAR(r.w / r.h, static_cast<float>(c.content.w) / static_cast<float>(c.content.h), 0.01f) << at;
  }
}

}  // namespace
