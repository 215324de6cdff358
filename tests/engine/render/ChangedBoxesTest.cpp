// Frames drawn into pixels that stay from frame to frame are drawn again only in the boxes
// where they differ from the frame before: each frame is the same pixels as one drawn whole,
// whatever moves, leaves (no ghost stays behind), comes, fades or changes colour, and the
// boxes are used where little changed.
#include <algorithm>
#include <random>
#include <tuple>

#include "engine/ChangedBoxes.h"
#include "engine/PixelBands.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

struct Drawn {
  const char* picture;
  float x, y, scale;
  std::uint8_t opacity = 255;
  bool additive = false;
};

// What a frame draws: pictures, then a rectangle (if any), then a fill over it all (if any).
struct Frame {
  std::vector<Drawn> pictures;
  Rgba background = kBlack;
  Rect rect{};  // none when empty
  float fade = 0;
};

// How the frame is drawn: filtered or not, over bands, starting from still pixels or not.
struct Way {
  const char* name;
  bool filtered;
  int bands;
  bool still;
};
constexpr Way kWays[] = {
    {"nearest, one band", false, 1, false},
    {"filtered, three bands", true, 3, false},
    {"filtered, three bands, from still pixels", true, 3, true},
};

class ChangedBoxesTest : public RenderTest {
 protected:
  ChangedBoxesTest() {
    writeStackPictures();
  }
  void draw(Offscreen& out, const Frame& f, bool cleared = true) {
    Renderer& r = out.renderer();
    if (cleared) out.clear(f.background);
    for (const Drawn& d : f.pictures) {
      r.drawTexture(*textures().get(d.picture), {d.scale, 0, 0, d.scale, d.x, d.y}, d.opacity,
                    {255, 255, 255}, false, false, d.additive);
    }
    if (f.rect.size.width > 0) r.drawSolidRect(Affine{}, f.rect, {0.2f, 0.6f, 0.9f, 0.5f});
    if (f.fade > 0) r.fillFrame({0, 0, 0, f.fade});
    out.flush();
    r.present();
  }
};

TEST_F(ChangedBoxesTest, EveryFrameIsThePixelsOfOneDrawnWhole) {
  const std::vector<Drawn> base = {{"back.png", 50, 300, 1.3f},
                                   {"glass.png", 120, 500, 2.1f},
                                   {"card.png", 300, 420, 1.0f},
                                   {"glass.png", 380, 650, 0.7f, 190}};
  const auto with = [&](std::size_t at, Drawn d) {
    std::vector<Drawn> out = base;
    out[at] = d;
    return out;
  };
  struct Step {
    const char* what;
    Frame frame;
    bool inBoxes;  // drawn again only where it changed
  };
  const std::vector<Step> steps = {
      {"first", {base}, false},
      {"the same", {base}, true},
      {"the card moved a little", {with(2, {"card.png", 302.5f, 421, 1.0f})}, true},
      {"the card gone: no ghost", {{base[0], base[1], base[3]}}, true},
      {"the card back on top", {[&] {
         auto out = base;
         out.push_back({"card.png", 100, 320, 1.0f});
         return out;
       }()}, true},
      {"the glass under it fainter", {with(1, {"glass.png", 120, 500, 2.1f, 90})}, true},
      {"a spark added", {[&] {
         auto out = base;
         out.push_back({"glass.png", 500, 100, 0.3f, 255, true});
         return out;
       }()}, true},
      {"a rectangle", {base, kBlack, Rect(200, 200, 100, 80)}, true},
      {"the rectangle moved", {base, kBlack, Rect(230, 190, 100, 80)}, true},
      {"the bottom one moved", {with(0, {"back.png", 51, 300, 1.3f})}, true},
      {"a fade over it", {base, kBlack, Rect(), 0.3f}, false},
      {"the same fade", {base, kBlack, Rect(), 0.3f}, true},
      {"the fade deeper", {base, kBlack, Rect(), 0.5f}, false},
      {"another background", {base, kGreen}, false},
      {"another scene", {{{"card.png", 10, 10, 3.0f}, {"glass.png", 400, 700, 1.5f}}}, false},
      {"nothing", Frame{}, true},
      {"nothing again", Frame{}, true},
  };
  for (const Way& way : kWays) {
    Offscreen kept(614, 819);
    ASSERT_TRUE(kept.ok());
    PixelBands bands(way.bands);
    ChangedBoxes changed;
    StillPixels still;
    kept.renderer().setFiltered(way.filtered);
    kept.renderer().setBands(&bands);
    kept.renderer().setChanged(&changed);
    if (way.still) kept.renderer().setStill(&still);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + ", " + way.name);
      Offscreen whole(614, 819);
      ASSERT_TRUE(whole.ok());
      whole.renderer().setFiltered(way.filtered);
      const long before = changed.framesInBoxes();
      draw(kept, step.frame);
      draw(whole, step.frame);
      EXPECT_EQ(changed.framesInBoxes() > before, step.inBoxes);
      ASSERT_EQ(differingPixels(kept, whole), 0);
    }
  }
}

// A frame that does not start with a clear starts from what lies under it, put there by the
// one who draws it where the frame is drawn again; where that changes, it is told so.
TEST_F(ChangedBoxesTest, WhatLiesUnderTheFrameShowsWhereItIsDrawnAgain) {
  const Frame still{{{"back.png", 50, 300, 1.0f}, {"card.png", 300, 420, 1.0f}}};
  Frame moved = still;
  moved.pictures[1].x = 340;
  const struct {
    const char* what;
    const Frame& frame;
    Rgba under, strip;  // all round, and in the top strip
    bool stripChanged;
  } steps[] = {
      {"first", still, kRed, kRed, false},
      {"the card moved", moved, kRed, kRed, false},
      {"the strip under the top changes", moved, kRed, kBlue, true},
      {"and again, the card back", still, kRed, kGreen, true},
  };
  constexpr int kStrip = 40;
  Offscreen kept(614, 819);
  ASSERT_TRUE(kept.ok());
  ChangedBoxes changed;
  kept.renderer().setFiltered(true);
  kept.renderer().setChanged(&changed);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const auto fillUnder = [&](Offscreen& out, const PixelArea& a) {
      for (int y = a.y0; y < a.y1; ++y) {
        for (int x = a.x0; x < a.x1; ++x) out.setPixel(x, y, y < kStrip ? step.strip : step.under);
      }
    };
    changed.under = [&](const PixelArea& a) { fillUnder(kept, a); };
    changed.underChanged.clear();
    if (step.stripChanged) changed.underChanged.push_back({0, 0, 614, kStrip});
    Offscreen whole(614, 819);
    ASSERT_TRUE(whole.ok());
    whole.renderer().setFiltered(true);
    fillUnder(whole, {0, 0, 614, 819});
    draw(kept, step.frame, false);
    draw(whole, step.frame, false);
    ASSERT_EQ(differingPixels(kept, whole), 0);
  }
  EXPECT_GT(changed.framesInBoxes(), 0);
}

// Another frame size, or a frame the pixels of which are not known, is drawn whole.
TEST_F(ChangedBoxesTest, AnotherSizeOrForgottenFramesAreDrawnWhole) {
  const Frame f{{{"back.png", 50, 300, 1.0f}, {"card.png", 300, 420, 1.0f}}};
  ChangedBoxes changed;
  for (const auto& [w, h, forget] :
       {std::tuple{614, 819, false}, std::tuple{500, 700, false}, std::tuple{500, 700, true}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h << (forget ? ", forgotten" : ""));
    Offscreen kept(w, h), whole(w, h);
    ASSERT_TRUE(kept.ok() && whole.ok());
    // Pixels the last frame did not leave: a frame drawn in boxes would keep them.
    kept.clear(kMagenta);
    kept.flush();
    kept.renderer().setChanged(&changed);
    if (forget) changed.forget();
    const long wholeBefore = changed.framesWhole();
    draw(kept, f);
    draw(whole, f);
    ASSERT_EQ(differingPixels(kept, whole), 0);
    EXPECT_EQ(changed.framesWhole(), wholeBefore + 1);
  }
}

bool overlap(const PixelArea& a, const PixelArea& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The boxes drawn again never overlap (a pixel drawn twice would blend twice) and cover every
// pixel that changed, within the frame.
TEST(ChangedBoxesCover, BoxesDoNotOverlapAndCoverEveryPixelAsked) {
  const PixelArea frame{0, 0, 120, 90};
  std::vector<std::vector<PixelArea>> cases = {
      {},
      {{10, 10, 20, 20}},
      {{10, 10, 40, 40}, {20, 20, 60, 30}},             // overlapping
      {{0, 0, 120, 5}, {0, 85, 120, 90}},               // strips top and bottom
      {{-20, -5, 10, 10}, {110, 80, 200, 200}},         // reaching off the frame
      {{5, 5, 5, 30}, {50, 50, 40, 60}},                // empty
      {{10, 10, 110, 20}, {50, 0, 60, 90}},             // a cross
  };
  std::mt19937 random(5);
  for (int n = 0; n < 40; ++n) {
    std::vector<PixelArea> boxes;
    for (int i = 0; i < 1 + n % 25; ++i) {
      const int x = static_cast<int>(random() % 130) - 5, y = static_cast<int>(random() % 100) - 5;
      boxes.push_back({x, y, x + static_cast<int>(random() % 40), y + static_cast<int>(random() % 30)});
    }
    cases.push_back(boxes);
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(::testing::Message() << "case " << c);
    const std::vector<PixelArea> out = ChangedBoxes::cover(cases[c], frame);
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_FALSE(out[i].empty());
      EXPECT_TRUE(out[i].x0 >= 0 && out[i].y0 >= 0 && out[i].x1 <= frame.x1 && out[i].y1 <= frame.y1);
      for (std::size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(overlap(out[i], out[j]));
    }
    for (int y = 0; y < frame.y1; ++y) {
      for (int x = 0; x < frame.x1; ++x) {
        const PixelArea p{x, y, x + 1, y + 1};
        const bool asked = std::any_of(cases[c].begin(), cases[c].end(),
                                       [&](const PixelArea& b) { return overlap(b, p); });
        const bool drawn = std::any_of(out.begin(), out.end(), [&](const PixelArea& b) { return overlap(b, p); });
        if (asked && !drawn) {
          ADD_FAILURE() << "pixel " << x << "," << y << " changed but is not drawn again";
          return;
        }
      }
    }
  }
}

// What differs between two lists: both places of what moved, what left or came, and nothing
// for what stayed (even round what changed).
TEST(ChangedBoxesBetween, TheBoxesOfWhatCameLeftOrChanged) {
  const auto item = [](int id, PixelArea box) {
    ChangedBoxes::Item it;
    it.blend = id;
    it.box = box;
    return it;
  };
  const ChangedBoxes::Item a = item(1, {0, 0, 10, 10}), b = item(2, {20, 0, 30, 10}),
                           c = item(3, {40, 0, 50, 10}), b2 = item(2, {25, 0, 35, 10});
  using Boxes = std::vector<PixelArea>;
  const struct {
    const char* what;
    std::vector<ChangedBoxes::Item> last, now;
    Boxes changed;
  } cases[] = {
      {"the same", {a, b, c}, {a, b, c}, {}},
      {"one moved", {a, b, c}, {a, b2, c}, {b.box, b2.box}},
      {"one gone", {a, b, c}, {a, c}, {b.box}},
      {"one come", {a, c}, {a, b, c}, {b.box}},
      {"all new", {}, {a, b}, {a.box, b.box}},
      {"all gone", {a, b}, {}, {a.box, b.box}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Boxes got = ChangedBoxes::changedBetween(k.last, k.now);
    const auto order = [](const PixelArea& p, const PixelArea& q) {
      return std::tie(p.x0, p.y0, p.x1, p.y1) < std::tie(q.x0, q.y0, q.x1, q.y1);
    };
    Boxes want = k.changed;
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace fw::render_test
