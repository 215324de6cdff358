// Frames start from the pixels of what they start with when that stayed the same since the
// frame before (kept in memory drawn into pixels, in a render target drawn through a
// renderer's copies): each frame is the same pixels as one drawn whole, whatever moves,
// changes colour, leaves or comes, and the kept pixels are drawn from while they hold. A
// change among the kept pictures lets them go; what stayed the same is kept again. What lies
// under a frame that is not cleared shows as it is now, not as it was when the pixels were kept.
#include "engine/PixelBands.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

// One picture of a frame: which, where, how.
struct Drawn {
  const char* picture;
  float x, y, scale;
  std::uint8_t opacity = 255;
  bool operator==(const Drawn&) const = default;
};

// Drawn into pixels (nearest or filtered), or through the renderer's own copies of the
// pictures, kept then in a render target of that renderer. SDL's software renderer blends
// into pixels of another order of bytes with other roundings: the frame is of the render
// target's order here.
struct Path {
  const char* name;
  bool filtered;
  bool viaTextures;
};
constexpr Path kPaths[] = {
    {"into pixels", false, false},
    {"into pixels, filtered", true, false},
    {"through the renderer, into a render target", false, true},
};

Offscreen frameFor(const Path& path) {
  return Offscreen(768, 1024, {768, 1024}, path.viaTextures,
                   path.viaTextures ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32);
}

class StillPixelsTest : public RenderTest {
 protected:
  StillPixelsTest() {
    writeStackPictures();
  }
  void drawFrame(Offscreen& frame, const std::vector<Drawn>& pictures, Rgba background) {
    Renderer& r = frame.renderer();
    frame.clear(background);
    for (const Drawn& d : pictures) {
      r.drawTexture(*textures().get(d.picture), {d.scale, 0, 0, d.scale, d.x, d.y}, d.opacity,
                    {255, 255, 255}, false, false);
    }
    frame.flush();
  }
};

TEST_F(StillPixelsTest, EveryFrameIsThePixelsOfOneDrawnWhole) {
  const std::vector<Drawn> still = {{"back.png", 50, 300, 1.3f},
                                    {"glass.png", 120, 500, 2.1f},
                                    {"card.png", 300, 420, 1.0f},
                                    {"glass.png", 380, 650, 0.7f, 190}};
  const auto with = [&](std::size_t at, Drawn d) {
    std::vector<Drawn> out = still;
    out[at] = d;
    return out;
  };
  struct Step {
    const char* what;
    std::vector<Drawn> pictures;
    Rgba background = kBlack;
    bool reuses;  // starts from kept pixels
  };
  const Drawn moved{"card.png", 302.5f, 421, 1.0f};
  std::vector<Step> steps = {
      {"first", still, kBlack, false},
      {"the same: kept", still, kBlack, false},
      {"the same: drawn from", still, kBlack, true},
      {"the last one fainter: kept again", with(3, {"glass.png", 380, 650, 0.7f, 120}), kBlack, false},
      {"the card moved: kept again", with(2, moved), kBlack, false},
      {"the card moved again", with(2, {"card.png", 305, 421, 1.0f}), kBlack, true},
      {"back where it was", still, kBlack, true},
      {"a picture more on top: kept again", [&] {
         auto out = still;
         out.push_back({"card.png", 100, 320, 2.5f});
         return out;
       }(), kBlack, true},
      {"one fewer: kept again", {still[0], still[1], still[2]}, kBlack, false},
      {"the bottom one moved", with(0, {"back.png", 51, 300, 1.3f}), kBlack, false},
      {"settles", with(0, {"back.png", 51, 300, 1.3f}), kBlack, false},
      {"drawn from", with(0, {"back.png", 51, 300, 1.3f}), kBlack, true},
      {"another background", with(0, {"back.png", 51, 300, 1.3f}), kGreen, false},
      {"nothing", {}, kBlack, false},
  };
  for (const Path& path : kPaths) {
    Offscreen cached = frameFor(path);
    ASSERT_TRUE(cached.ok());
    PixelBands bands(3);
    StillPixels keep;
    cached.renderer().setFiltered(path.filtered);
    cached.renderer().setBands(&bands);
    cached.renderer().setStill(&keep);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + ", " + path.name);
      Offscreen whole = frameFor(path);
      ASSERT_TRUE(whole.ok());
      whole.renderer().setFiltered(path.filtered);
      const long before = keep.framesReused();
      drawFrame(cached, step.pictures, step.background);
      drawFrame(whole, step.pictures, step.background);
      EXPECT_EQ(keep.framesReused() > before, step.reuses);
      ASSERT_EQ(differingPixels(cached, whole), 0);
    }
  }
}

// A frame that is not cleared starts from what lies under it, which changes from frame to
// frame (the bands round a letterboxed window): the kept pixels are copied only where a kept
// picture covered that, opaque, and the kept pictures are drawn as before round it.
TEST_F(StillPixelsTest, WhatLiesUnderAFrameNotClearedShowsAsItIsNow) {
  // The back is opaque and drawn at its own size, so even SDL's software renderer tells
  // which pixels it covers; the glass reaches past it, the card lies on it.
  const std::vector<Drawn> pictures = {
      {"back.png", 50, 300, 1.0f}, {"glass.png", 10, 250, 1.0f}, {"card.png", 300, 420, 1.0f}};
  const Rgba under[] = {kRed, kGreen, kBlue, kWhite, kMagenta, kRed};
  const auto drawOver = [&](Offscreen& frame, Rgba below) {
    SDL_SetRenderDrawBlendMode(frame.sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(frame.sdl(), static_cast<Uint8>(below.r), static_cast<Uint8>(below.g),
                           static_cast<Uint8>(below.b), 255);
    SDL_RenderFillRect(frame.sdl(), nullptr);
    for (const Drawn& d : pictures) {
      frame.renderer().drawTexture(*textures().get(d.picture), {d.scale, 0, 0, d.scale, d.x, d.y},
                                   d.opacity, {255, 255, 255}, false, false);
    }
    frame.flush();
    frame.renderer().present();
  };
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    Offscreen cached = frameFor(path);
    ASSERT_TRUE(cached.ok());
    StillPixels keep;
    cached.renderer().setFiltered(path.filtered);
    cached.renderer().setStill(&keep);
    for (const Rgba& below : under) {
      SCOPED_TRACE(::testing::Message() << "under " << below);
      Offscreen whole = frameFor(path);
      ASSERT_TRUE(whole.ok());
      whole.renderer().setFiltered(path.filtered);
      drawOver(cached, below);
      drawOver(whole, below);
      ASSERT_EQ(differingPixels(cached, whole), 0);
    }
    EXPECT_GT(keep.framesReused(), 0);
  }
}

// A fill drawn first, or a picture decoded anew, starts the frame over.
TEST_F(StillPixelsTest, AFillFirstOrPixelsDecodedAnewAreNotTakenForStill) {
  for (const Path& path : {kPaths[0], kPaths[2]}) {
    SCOPED_TRACE(path.name);
    Offscreen cached = frameFor(path);
    ASSERT_TRUE(cached.ok());
    StillPixels keep;
    cached.renderer().setStill(&keep);
    const std::vector<Drawn> pictures = {{"back.png", 50, 300, 1.0f},
                                         {"card.png", 300, 420, 1.0f}};
    for (int i = 0; i < 3; ++i) drawFrame(cached, pictures, kBlack);
    ASSERT_EQ(keep.framesReused(), 1);
    // A fill under the pictures: drawn whole.
    cached.clear(kBlack);
    cached.renderer().fillFrame({1, 0, 0, 0.5f});
    for (const Drawn& d : pictures) {
      cached.renderer().drawTexture(*textures().get(d.picture), {1, 0, 0, 1, d.x, d.y}, 255,
                                    {255, 255, 255}, false, false);
    }
    cached.flush();
    EXPECT_EQ(keep.framesReused(), 1);
    EXPECT_EQ(cached.at({40, 200}), (Rgba{128, 0, 0, 255}));
    // The card's file changes and it is decoded again under the same name: its new pixels
    // show, not the kept ones (a colour of its own each time round).
    const Rgba fresh = path.viaTextures ? kBlue : kMagenta;
    for (int i = 0; i < 3; ++i) drawFrame(cached, pictures, kBlack);
    const long reused = keep.framesReused();
    ASSERT_GT(reused, 1);
    textures().setKeepBytes(0);
    textures().releaseUnused();
    ASSERT_FALSE(textures().contains("card.png"));
    assets_.writeSolidPng("card.png", 120, 90, fresh);
    drawFrame(cached, pictures, kBlack);
    EXPECT_EQ(cached.at({360, 465}), fresh);
    EXPECT_EQ(keep.framesReused(), reused);
  }
}

}  // namespace
}  // namespace fw::render_test
