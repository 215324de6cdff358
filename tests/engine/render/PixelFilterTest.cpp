// Drawn into pixels with filtering on, a scaled picture mixes the four texels round each
// pixel's point as a GPU's linear filter does (colours unpremultiplied, the picture's edges
// repeated outwards, nothing drawn outside it); at its own size it is copied pixel for pixel.
// The rows of a frame split over bands drawn on threads come out the same pixels.
#include <mutex>
#include <set>

#include "engine/PixelBands.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

constexpr Color3B kPlain{255, 255, 255};

Rgba pattern(int x, int y) { return {(x * 37 + y * 11) % 256, (y * 53) % 256, (x * 19 + 7) % 256, 255}; }

class PixelFilter : public RenderTest {
 protected:
  PixelFilter() {
    // Red then blue: a mix across shows the weights.
    assets_.writePng("pair.png", 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
    assets_.writeSolidPng("green.png", 10, 10, kGreen);
    assets_.writePng("pattern.png", 20, 12, pattern);
    // The same opaque dot in a clear rim whose colour differs: black or white clear texels.
    assets_.writePng("dot-dark.png", 6, 6, [](int x, int y) {
      return x >= 2 && x < 4 && y >= 2 && y < 4 ? kRed : Rgba{0, 0, 0, 0};
    });
    assets_.writePng("dot-light.png", 6, 6, [](int x, int y) {
      return x >= 2 && x < 4 && y >= 2 && y < 4 ? kRed : Rgba{255, 255, 255, 0};
    });
  }
  // Draws a picture over blue, its content's bottom-left at design (x, y), scaled by sx, sy.
  static void drawOne(Offscreen& frame, Texture& t, float sx, float sy, float x, float y,
                      bool filtered) {
    frame.renderer().setFiltered(filtered);
    frame.clear(kBlue);
    frame.renderer().drawTexture(t, {sx, 0, 0, sy, x, y}, 255, kPlain, false, false);
    frame.flush();
  }
};

TEST_F(PixelFilter, ScaledPicturesMixTheTexelsRoundEachPoint) {
  Offscreen frame(768, 1024);
  ASSERT_TRUE(frame.ok());
  auto pair = textures().get("pair.png");
  // Eight times as wide, from frame x 100: frame pixel x maps to picture x (x - 100 + 0.5) / 8.
  drawOne(frame, *pair, 8, 8, 100, 500, true);
  const int row = 1024 - 504;
  for (int x = 100; x < 116; ++x) {
    const float u = (static_cast<float>(x - 100) + 0.5f) / 8 - 0.5f;
    const float blue = std::clamp(u, 0.0f, 1.0f);
    const Rgba want{static_cast<int>(std::lround(255 * (1 - blue))), 0,
                    static_cast<int>(std::lround(255 * blue)), 255};
    EXPECT_TRUE(near(frame.pixel(x, row), want, 1)) << "x " << x << ": " << frame.pixel(x, row)
                                                    << ", not " << want;
  }
  // Off: the nearest texel, red or blue only.
  drawOne(frame, *pair, 8, 8, 100, 500, false);
  for (int x = 100; x < 116; ++x) {
    EXPECT_EQ(frame.pixel(x, row), x < 108 ? kRed : kBlue) << "x " << x;
  }
}

TEST_F(PixelFilter, EdgesRepeatOutwardsAndNothingIsDrawnOutside) {
  Offscreen frame(768, 1024);
  ASSERT_TRUE(frame.ok());
  auto green = textures().get("green.png");
  // 10 x 10 at 3.3 times, off whole pixels: 33 x 33 from (200.4, 1024 - 633.4).
  drawOne(frame, *green, 3.3f, 3.3f, 200.4f, 600.0f, true);
  for (int y = 380; y < 440; ++y) {
    for (int x = 190; x < 250; ++x) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      const bool inside = cx >= 200.4f && cx < 233.4f && cy >= 1024 - 633.0f && cy < 1024 - 600.0f;
      ASSERT_EQ(frame.pixel(x, y), inside ? kGreen : kBlue) << x << "," << y;
    }
  }
}

TEST_F(PixelFilter, AtItsOwnSizeAPictureIsCopiedPixelForPixel) {
  Offscreen frame(768, 1024);
  ASSERT_TRUE(frame.ok());
  auto picture = textures().get("pattern.png");
  // Upright and mirrored, at whole pixels and off them.
  struct Case {
    bool flipX;
    float x, y;
  };
  for (const Case& c : {Case{false, 300, 400}, Case{true, 300, 400}, Case{false, 300.4f, 400.3f}}) {
    frame.renderer().setFiltered(true);
    frame.clear(kBlack);
    frame.renderer().drawTexture(*picture, {1, 0, 0, 1, c.x, c.y}, 255, kPlain, c.flipX, false);
    frame.flush();
    const int left = static_cast<int>(std::lround(c.x)), top = 1024 - static_cast<int>(std::lround(c.y)) - 12;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(frame.pixel(left + x, top + y), pattern(c.flipX ? 19 - x : x, y))
            << "at " << c.x << "," << c.y << (c.flipX ? " mirrored" : "") << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(PixelFilter, TheColourOfClearTexelsDoesNotShow) {
  Offscreen dark(768, 1024);
  Offscreen light(768, 1024);
  ASSERT_TRUE(dark.ok() && light.ok());
  drawOne(dark, *textures().get("dot-dark.png"), 7.3f, 5.1f, 300, 300, true);
  drawOne(light, *textures().get("dot-light.png"), 7.3f, 5.1f, 300, 300, true);
  int differ = 0;
  for (int y = 650; y < 740; ++y) {
    for (int x = 290; x < 360; ++x) differ += dark.pixel(x, y) == light.pixel(x, y) ? 0 : 1;
  }
  EXPECT_EQ(differ, 0);
  // And the dot's rim is mixed, not cut.
  EXPECT_LT(dark.countNot(kBlue), 70 * 90);
  EXPECT_GT(dark.countNot(kBlue), 2 * 7 * 2 * 5);
}

// Every band runs once a round, its rows one share of the frame, the shares covering it.
TEST(PixelBandsTest, EachBandDrawsItsOwnRowsOnce) {
  for (const int wanted : {1, 2, 3, 4, 9}) {
    PixelBands bands(wanted);
    ASSERT_GE(bands.count(), 1);
    ASSERT_LE(bands.count(), std::min(wanted, PixelBands::kMostBands));
    for (const int height : {0, 1, 3, 1024, 1027}) {
      std::mutex m;
      std::multiset<int> ran;
      std::vector<int> owner(static_cast<std::size_t>(height), -1);
      for (int round = 0; round < 3; ++round) {
        ran.clear();
        bands.run([&](int band) {
          int first = 0, end = 0;
          PixelBands::rows(band, bands.count(), height, first, end);
          for (int y = first; y < end; ++y) owner[static_cast<std::size_t>(y)] = band;
          std::lock_guard<std::mutex> lock(m);
          ran.insert(band);
        });
        ASSERT_EQ(static_cast<int>(ran.size()), bands.count()) << wanted << " bands, round " << round;
        for (int b = 0; b < bands.count(); ++b) EXPECT_EQ(ran.count(b), 1u);
      }
      int last = 0;
      for (int y = 0; y < height; ++y) {
        ASSERT_GE(owner[static_cast<std::size_t>(y)], last) << "row " << y;
        last = owner[static_cast<std::size_t>(y)];
      }
      if (height > 0) {
        EXPECT_EQ(last, bands.count() - 1);
      }
    }
  }
}

}  // namespace
}  // namespace fw::render_test
