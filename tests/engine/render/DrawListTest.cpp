// A frame's draw list, as another program reads it to draw the same frame: every picture's
// whole extent follows from a quad's corners and texture coordinates, trimmed or not.
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<std::vector<std::string>> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) out.push_back(wordsOf(line));
  return out;
}

// The whole picture's pixel (x right, y down) to frame pixels, solved from a quad line's
// corners 0, 1 and 3 with their texture coordinates, as a reader of the list does.
struct Mapping {
  double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
  Vec2 apply(double x, double y) const {
    return {static_cast<float>(a * x + c * y + tx), static_cast<float>(b * x + d * y + ty)};
  }
};

Mapping wholePictureMapping(const std::vector<std::string>& quad, int w, int h) {
  // quad BLEND R G B A, then X Y U V for each corner, then the picture.
  const auto corner = [&](int i, int k) { return std::stod(quad[6 + i * 4 + k]); };
  const double x0 = corner(0, 0), y0 = corner(0, 1), u0 = corner(0, 2) * w, v0 = corner(0, 3) * h;
  const double du1 = corner(1, 2) * w - u0, dv1 = corner(1, 3) * h - v0;
  const double du3 = corner(3, 2) * w - u0, dv3 = corner(3, 3) * h - v0;
  const double dx1 = corner(1, 0) - x0, dy1 = corner(1, 1) - y0;
  const double dx3 = corner(3, 0) - x0, dy3 = corner(3, 1) - y0;
  const double det = du1 * dv3 - du3 * dv1;
  Mapping m;
  m.a = (dx1 * dv3 - dx3 * dv1) / det;
  m.c = (dx3 * du1 - dx1 * du3) / det;
  m.b = (dy1 * dv3 - dy3 * dv1) / det;
  m.d = (dy3 * du1 - dy1 * du3) / det;
  m.tx = x0 - m.a * u0 - m.c * v0;
  m.ty = y0 - m.b * u0 - m.d * v0;
  return m;
}

struct QuadCase {
  const char* label;
  bool particle;
  bool flipX, flipY;
  float scale, rotationDeg;
};
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.label; }

class DrawListQuad : public RenderTest, public ::testing::WithParamInterface<QuadCase> {};

// A 100 x 80 picture kept only around its 10 x 20 red box: the list still places the whole
// picture where it is drawn, so a reader drawing whole pictures puts every pixel in place.
TEST_P(DrawListQuad, PlacesTheWholePicture) {
  const QuadCase& q = GetParam();
  assets_.writePng("dot.png", 100, 80, [](int x, int y) {
    return (x >= 60 && x < 70 && y >= 10 && y < 30) ? kRed : Rgba{255, 255, 255, 0};
  });
  auto dot = textures().get("dot.png");
  dot->settle();
  ASSERT_LT(dot->kept.w, 100);

  Offscreen frame(384, 640);
  std::ostringstream list;
  frame.renderer().recordTo(&list);
  const float rad = q.rotationDeg * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Vec2 centre{300, 500};
  // Where picture pixel (x, y) must land, in world points.
  std::function<Vec2(float, float)> expectedWorld;
  if (q.particle) {
    const float size = 60 * q.scale;
    frame.renderer().drawSprite(*dot, centre, size, q.rotationDeg, {1, 1, 1, 1}, true);
    expectedWorld = [=](float x, float y) {
      const Vec2 local{-size / 2 + x * size / 100, size / 2 - y * size / 80};
      return centre + Vec2{local.x * cs + local.y * sn, -local.x * sn + local.y * cs};
    };
  } else {
    // Content point (x, y) scaled and turned clockwise about the centre.
    const Affine toWorld{q.scale * cs, -q.scale * sn, q.scale * sn, q.scale * cs, centre.x, centre.y};
    frame.renderer().drawTexture(*dot, toWorld, 255, {255, 255, 255}, q.flipX, q.flipY);
    expectedWorld = [=](float x, float y) {
      return toWorld.apply({q.flipX ? 100 - x : x, q.flipY ? y : 80 - y});
    };
  }
  frame.flush();

  const auto lines = linesOf(list.str());
  ASSERT_EQ(lines.size(), 2u) << list.str();
  EXPECT_EQ(lines[0], (std::vector<std::string>{"frame", "384", "640"}));
  const auto& quad = lines[1];
  ASSERT_EQ(quad.size(), 23u) << list.str();
  EXPECT_EQ(quad[0], "quad");
  EXPECT_EQ(quad[1], q.particle ? "additive" : "normal");
  EXPECT_EQ(quad.back(), "dot.png");
  const Mapping m = wholePictureMapping(quad, 100, 80);
  for (const Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{0, 80}, Vec2{100, 80}, Vec2{65, 20}}) {
    const Vec2 got = m.apply(p.x, p.y);
    const Vec2 want = frame.renderer().toPixel(expectedWorld(p.x, p.y));
    EXPECT_NEAR(got.x, want.x, 0.05) << "picture pixel " << p.x << "," << p.y;
    EXPECT_NEAR(got.y, want.y, 0.05) << "picture pixel " << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, DrawListQuad,
    ::testing::Values(QuadCase{"upright", false, false, false, 1, 0},
                      QuadCase{"mirrored", false, true, false, 1, 0},
                      QuadCase{"upside_down", false, false, true, 1, 0},
                      QuadCase{"scaled_and_turned", false, false, false, 1.5f, 30},
                      QuadCase{"spark", true, false, false, 1, 0},
                      QuadCase{"turned_spark", true, false, false, 2, 75}),
    [](const auto& info) { return std::string(info.param.label); });

// What the frame draws besides pictures, and how each picture blends.
TEST_F(RenderTest, DrawListNamesBlendingFillsRectanglesAndClips) {
  assets_.writeSolidPng("wall.png", 40, 40, kGreen);
  assets_.writePng("half.png", 40, 40, [](int x, int) { return x < 20 ? kRed : Rgba{0, 0, 0, 0}; });
  auto wall = textures().get("wall.png");
  auto half = textures().get("half.png");
  Offscreen frame(768, 1024);
  std::ostringstream list;
  frame.renderer().recordTo(&list);
  Renderer& r = frame.renderer();
  r.clear({0, 0, 1, 1});
  const Affine at{1, 0, 0, 1, 100, 100};
  r.drawTexture(*wall, at, 255, {255, 255, 255}, false, false);
  r.drawTexture(*wall, at, 128, {255, 0, 255}, false, false);
  r.drawTexture(*half, at, 255, {255, 255, 255}, false, false);
  r.pushClip({50, 60, 200, 100});
  r.drawSolidRect(Affine{}, {10, 20, 30, 40}, {0, 1, 0, 0.5f});
  r.popClip();
  r.fillFrame({0, 0, 0, 0.25f});
  // Nothing of a picture wholly off the frame is listed.
  r.drawTexture(*wall, Affine{1, 0, 0, 1, -500, -500}, 255, {255, 255, 255}, false, false);
  frame.flush();

  std::vector<std::string> heads;
  for (const auto& words : linesOf(list.str())) {
    ASSERT_FALSE(words.empty());
    std::string head = words[0];
    if (head == "quad") {
      head += ' ' + words[1] + ' ' + words[2] + ' ' + words[3] + ' ' + words[4] + ' ' + words[5] +
              ' ' + words.back();
    } else if (head == "rect") {
      ASSERT_EQ(words.size(), 13u);
      // Rectangle corners in frame pixels, y down: design (10, 20)-(40, 60).
      EXPECT_EQ(std::stod(words[5]), 10);
      EXPECT_EQ(std::stod(words[6]), 1004);
      EXPECT_EQ(std::stod(words[9]), 40);
      EXPECT_EQ(std::stod(words[10]), 964);
      for (int i = 1; i <= 4; ++i) head += ' ' + words[static_cast<std::size_t>(i)];
    } else {
      for (std::size_t i = 1; i < words.size(); ++i) head += ' ' + words[i];
    }
    heads.push_back(head);
  }
  EXPECT_EQ(heads, (std::vector<std::string>{
                       "frame 768 1024", "clear 0 0 255 255",
                       "quad none 255 255 255 255 wall.png",
                       "quad normal 255 0 255 128 wall.png",
                       "quad normal 255 255 255 255 half.png", "clip 50 864 200 100",
                       "rect 0 255 0 128", "clip none", "fill 0 0 0 64"}));
}

}  // namespace
}  // namespace fw::render_test

namespace fw::render_test {
namespace {

// The number a frame's drawing makes tells two frames apart whenever anything drawn differs
// (a kept picture of the window is shown again only while it stays the same), and a renderer
// that draws nothing makes the same number as one that draws.
TEST_F(RenderTest, TheDrawnNumberChangesWithAnythingDrawn) {
  assets_.writeSolidPng("tile.png", 40, 30, kRed);
  assets_.writeSolidPng("other.png", 40, 30, kRed);
  struct Frame {
    float x = 100;
    std::uint8_t opacity = 255;
    Color3B tint{255, 255, 255};
    bool additive = false;
    const char* picture = "tile.png";
    float clip = 0;  // a clip's width, 0: none
    float fill = 0;     // a fill's opacity over the frame, 0: none
    float rect = 0;     // a rectangle's left edge, 0: none
    bool spark = false;  // a particle's quad too
  };
  const auto draw = [&](Renderer& r, const Frame& f) {
    if (f.clip > 0) r.pushClip({0, 0, f.clip, 500});
    r.drawTexture(*textures().get(f.picture), {1, 0, 0, 1, f.x, 200}, f.opacity, f.tint, false,
                  false, f.additive);
    if (f.clip > 0) r.popClip();
    if (f.spark) r.drawSprite(*textures().get("tile.png"), {300, 300}, 12, 30, {1, 1, 1, 1}, true);
    if (f.rect > 0) r.drawSolidRect(Affine{}, {f.rect, 10, 50, 50}, {0, 0, 1, 1});
    if (f.fill > 0) r.fillFrame({0, 0, 0, f.fill});
    r.flush();
  };
  const auto numberOf = [&](const Frame& f) {
    Offscreen frame(768, 1024, {768, 1024}, true);
    EXPECT_TRUE(frame.ok());
    draw(frame.renderer(), f);
    Renderer drawsNothing(nullptr, {768, 1024}, {768, 1024});
    draw(drawsNothing, f);
    EXPECT_EQ(drawsNothing.drawnDigest(), frame.renderer().drawnDigest());
    return frame.renderer().drawnDigest();
  };
  const Frame plain;
  EXPECT_EQ(numberOf(plain), numberOf(plain));
  struct Change {
    const char* what;
    Frame frame;
  };
  const auto with = [&](auto set) {
    Frame f = plain;
    set(f);
    return f;
  };
  const Change changes[] = {
      {"moved by a fraction of a pixel", with([](Frame& f) { f.x = 100.25f; })},
      {"fainter", with([](Frame& f) { f.opacity = 254; })},
      {"tinted", with([](Frame& f) { f.tint = {255, 254, 255}; })},
      {"added instead of blended", with([](Frame& f) { f.additive = true; })},
      {"another picture of the same pixels", with([](Frame& f) { f.picture = "other.png"; })},
      {"under a clip", with([](Frame& f) { f.clip = 300; })},
      {"under a narrower clip", with([](Frame& f) { f.clip = 120; })},
      {"a fill over it", with([](Frame& f) { f.fill = 0.5f; })},
      {"a rectangle", with([](Frame& f) { f.rect = 20; })},
      {"a particle", with([](Frame& f) { f.spark = true; })},
  };
  // Each frame of the table makes a number of its own.
  const std::uint64_t before = numberOf(plain);
  std::vector<std::uint64_t> seen = {before};
  for (const Change& c : changes) {
    const std::uint64_t n = numberOf(c.frame);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << c.what;
    seen.push_back(n);
  }

  // The same picture decoded again: its pixels may differ.
  textures().setKeepBytes(0);
  textures().releaseUnused();
  ASSERT_FALSE(textures().contains("tile.png"));
  EXPECT_NE(numberOf(plain), before) << "decoded again";
}

}  // namespace
}  // namespace fw::render_test
