// A renderer leaves out what a later opaque picture hides: the frame is the same pixel for
// pixel, with less drawn. Drawn here through SDL's software renderer's own copies at whole
// pixels, where a part of a picture copies exactly as the whole one does, and straight into
// pixels, also scaled, turned and tinted off whole pixels.
#include "engine/PixelBands.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

class HiddenParts : public RenderTest {
 protected:
  HiddenParts() {
    assets_.writePng("back.png", 300, 300, [](int x, int y) { return pattern(x, y, 255); });
    assets_.writePng("glass.png", 150, 150, [](int x, int y) { return pattern(y, x, 128); });
    // Opaque inside a clear rim, with a clear hole: what hides is its largest solid part.
    assets_.writePng("cover.png", 220, 120, [](int x, int y) {
      const bool rim = x < 10 || y < 10 || x >= 210 || y >= 110;
      const bool hole = x >= 150 && x < 170 && y >= 40 && y < 60;
      return rim || hole ? Rgba{0, 0, 0, 0} : pattern(x + 50, y, 255);
    });
    assets_.writePng("spark.png", 16, 16, [](int x, int y) { return pattern(x, y, 200); });
  }

  // The same pictures, with or without leaving hidden parts out; what was left out. `offGrid`
  // adds pictures scaled, turned and tinted off whole pixels.
  double draw(Offscreen& frame, bool skip, bool offGrid = false) {
    Renderer& r = frame.renderer();
    r.setHiddenPartsSkipped(skip);
    frame.clear(kBlue);
    const Color3B white{255, 255, 255};
    auto back = textures().get("back.png");
    auto glass = textures().get("glass.png");
    auto cover = textures().get("cover.png");
    auto spark = textures().get("spark.png");
    r.drawTexture(*back, {1, 0, 0, 1, 100, 400}, 255, white, false, false);
    r.drawTexture(*glass, {1, 0, 0, 1, 180, 450}, 255, white, false, false);
    r.drawTexture(*back, {1, 0, 0, 1, 500, 300}, 255, white, true, false);
    r.drawSprite(*spark, {250, 520}, 16, 30, {1, 1, 1, 1}, true);
    if (offGrid) {
      r.drawTexture(*glass, {1.37f, 0, 0, 0.81f, 101.3f, 655.7f}, 255, white, false, true);
      r.drawTexture(*back, {0.9f, 0.3f, -0.3f, 0.9f, 420.6f, 610.2f}, 200, white, false, false);
      r.drawSprite(*spark, {333.3f, 700.1f}, 23.7f, 12, {1, 0.5f, 1, 0.8f}, false);
      // Scaled and tinted, opaque: hides what is under its solid part, edges off the grid.
      r.drawTexture(*cover, {1.73f, 0, 0, 2.21f, 90.45f, 590.35f}, 255, {200, 255, 90}, true,
                    false);
      r.drawTexture(*cover, {0.61f, 0, 0, 0.59f, 377.77f, 700.13f}, 255, white, false, false);
      // Not scaled, half a pixel off: over the first back and the scaled glass.
      r.drawTexture(*cover, {1, 0, 0, 1, 200.5f, 560.5f}, 255, white, false, false);
    }
    // Hides parts of both backs, the glass and the spark; a hole shows what is under it.
    r.drawTexture(*cover, {1, 0, 0, 1, 150, 460}, 255, white, false, false);
    // See-through: hides nothing.
    r.drawTexture(*cover, {1, 0, 0, 1, 520, 350}, 128, white, false, false);
    // Hides only inside the clip.
    r.pushClip({560, 300, 60, 300});
    r.drawTexture(*cover, {1, 0, 0, 1, 480, 500}, 255, white, false, false);
    r.popClip();
    frame.flush();
    return r.hiddenScreens();
  }
};

// The pixels of two frames, the same everywhere.
void expectSamePixels(Offscreen& whole, Offscreen& parts) {
  int differ = 0;
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 768; ++x) {
      if (!(whole.pixel(x, y) == parts.pixel(x, y)) && differ++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << whole.pixel(x, y) << " drawn whole, "
                      << parts.pixel(x, y) << " with hidden parts left out";
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(HiddenParts, LeavesOutOnlyWhatIsHiddenAndDrawsTheSamePixels) {
  // The cover's largest opaque part is left of its hole, less a pixel round it.
  auto cover = textures().get("cover.png");
  cover->settle();
  EXPECT_EQ(cover->solid.x, 11);
  EXPECT_EQ(cover->solid.y, 11);
  EXPECT_EQ(cover->solid.w, 138);
  EXPECT_EQ(cover->solid.h, 98);
  Offscreen whole(768, 1024, {768, 1024}, true);
  Offscreen parts(768, 1024, {768, 1024}, true);
  ASSERT_TRUE(whole.ok() && parts.ok());
  EXPECT_EQ(draw(whole, false), 0);
  const double hidden = draw(parts, true);
  // The cover's solid part over the first back and the glass, at least.
  EXPECT_GT(hidden * 768 * 1024, 100 * 60);
  expectSamePixels(whole, parts);
}

// Frames drawn straight into pixels leave hidden parts out too, each pixel the same, also
// under pictures scaled and tinted off whole pixels.
TEST_F(HiddenParts, FramesDrawnIntoPixelsToo) {
  Offscreen whole(768, 1024);
  Offscreen parts(768, 1024);
  Offscreen onGrid(768, 1024);
  ASSERT_TRUE(whole.ok() && parts.ok() && onGrid.ok());
  EXPECT_EQ(draw(whole, false, true), 0);
  const double hidden = draw(parts, true, true);
  // The scaled covers hide parts of the glass and the turned back beneath them too.
  EXPECT_GT(hidden, draw(onGrid, true) + 100.0 * 100 / (768 * 1024));
  expectSamePixels(whole, parts);
}

// A picture is cut round a box only where that leaves out more filling than the draw calls
// its extra pieces cost: a box over a corner of it leaves it whole, one over its middle cuts
// it into four. The pixels are the same either way.
TEST_F(HiddenParts, CutsPicturesOnlyWhereThePiecesPay) {
  struct Case {
    const char* what;
    Affine cover;
    int calls;  // the clear, the back's pieces, the cover
  };
  const Case cases[] = {
      {"a corner hidden", {1, 0, 0, 1, 369, 669}, 1 + 1 + 1},
      {"the middle hidden", {1, 0, 0, 1, 150, 460}, 1 + 4 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Offscreen whole(768, 1024, {768, 1024}, true);
    Offscreen parts(768, 1024, {768, 1024}, true);
    ASSERT_TRUE(whole.ok() && parts.ok());
    for (Offscreen* frame : {&whole, &parts}) {
      Renderer& r = frame->renderer();
      r.setHiddenPartsSkipped(frame == &parts);
      frame->clear(kBlue);
      r.drawTexture(*textures().get("back.png"), {1, 0, 0, 1, 100, 400}, 255, {255, 255, 255},
                    false, false);
      r.drawTexture(*textures().get("cover.png"), c.cover, 255, {255, 255, 255}, false, false);
      frame->flush();
    }
    EXPECT_EQ(parts.renderer().drawCalls(), c.calls);
    expectSamePixels(whole, parts);
  }
}

// Filtered, scaled pictures hide only what their solid part hides through the filter; split
// over bands of rows drawn at once, the frame is the same pixels.
TEST_F(HiddenParts, FilteredAndBandedFramesToo) {
  struct Case {
    bool filtered;
    int bands;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 4}, Case{true, 3}, Case{true, 4}}) {
    SCOPED_TRACE(std::string(c.filtered ? "filtered" : "nearest") + ", " +
                 std::to_string(c.bands) + " bands");
    Offscreen whole(768, 1024);
    Offscreen parts(768, 1024);
    ASSERT_TRUE(whole.ok() && parts.ok());
    PixelBands bands(c.bands);
    whole.renderer().setFiltered(c.filtered);
    parts.renderer().setFiltered(c.filtered);
    parts.renderer().setBands(&bands);
    EXPECT_EQ(draw(whole, false, true), 0);
    EXPECT_GT(draw(parts, true, true), 0);
    expectSamePixels(whole, parts);
  }
}

}  // namespace
}  // namespace fw::render_test
