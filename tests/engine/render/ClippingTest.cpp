// The clipping window: children show only inside the stencil's rectangle, wherever it moves.
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

constexpr Vec2 kParked{1000000, 1000000};

// The X-ray layout: a clip at (384, 512) holding a big picture; the stencil's rectangle has
// corners (147, 55) and (429, 291) in its own coordinates.
class ClippingTest : public RenderTest {
 protected:
  ClippingTest() {
    assets_.writeSolidPng("fill.png", 64, 64, kRed);
    auto stencil = DrawNode::create(2);
    stencil->drawSolidRect({429, 291}, {147, 55}, {0, 1, 0, 1});
    stencil_ = stencil.get();
    clip_ = root_->addChild(ClippingNode::create(std::move(stencil)));
    clip_->setPosition(384, 512);
    fill_ = clip_->addChild(Sprite::create("fill.png"));
    fill_->setScale(40);  // covers the whole design area from the clip's origin
  }
  // Puts the window's bottom-left corner at a world point.
  void openWindowAt(Vec2 world) { stencil_->setPosition(world.x - 147 - 384, world.y - 55 - 512); }

  NodePtr root_ = Node::create();
  DrawNode* stencil_ = nullptr;
  ClippingNode* clip_ = nullptr;
  Sprite* fill_ = nullptr;
};

TEST_F(ClippingTest, StencilIsAChildButNeverDrawn) {
  EXPECT_EQ(clip_->getStencil(), stencil_);
  EXPECT_EQ(stencil_->getParent(), clip_);
  openWindowAt({191, 291});
  Offscreen frame(768, 1024);
  frame.draw(*root_);
  // Inside the window the clipped picture shows, never the stencil's green.
  EXPECT_EQ(frame.at({300, 400}), kRed);
  EXPECT_EQ(frame.count(kGreen), 0);
  // With nothing else in the clip, the open window is empty.
  fill_->setVisible(false);
  frame.draw(*root_);
  EXPECT_EQ(frame.countNot(kBlack), 0);
}

struct WindowCase {
  const char* label;
  int frameW, frameH;
  Vec2 windowAt;  // bottom-left corner of the 282 x 236 window in world units
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.label;
}

class ClippingWindow : public ClippingTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ClippingWindow, ShowsTheChildOnlyInsideTheWindow) {
  const WindowCase& c = GetParam();
  openWindowAt(c.windowAt);
  const Rect expected{c.windowAt.x, c.windowAt.y, 282, 236};
  const Rect world = clip_->clipRectInWorld();
  EXPECT_NEAR(world.minX(), expected.minX(), 1e-3);
  EXPECT_NEAR(world.minY(), expected.minY(), 1e-3);
  EXPECT_NEAR(world.maxX(), expected.maxX(), 1e-3);
  EXPECT_NEAR(world.maxY(), expected.maxY(), 1e-3);

  Offscreen frame(c.frameW, c.frameH);
  frame.draw(*root_);
  const float sx = c.frameW / 768.0f;
  const float sy = c.frameH / 1024.0f;
  // The lit pixels are exactly the window's.
  const int w = static_cast<int>(std::lround(282 * sx));
  const int h = static_cast<int>(std::lround(236 * sy));
  EXPECT_EQ(frame.countNot(kBlack), w * h);
  const float m = 2 / std::min(sx, sy);  // two pixels in from / out of each edge
  EXPECT_EQ(frame.at({expected.minX() + m, expected.minY() + m}), kRed);
  EXPECT_EQ(frame.at({expected.maxX() - m, expected.maxY() - m}), kRed);
  EXPECT_EQ(frame.at({expected.minX() - m, expected.midY()}), kBlack);
  EXPECT_EQ(frame.at({expected.maxX() + m, expected.midY()}), kBlack);
  EXPECT_EQ(frame.at({expected.midX(), expected.minY() - m}), kBlack);
  EXPECT_EQ(frame.at({expected.midX(), expected.maxY() + m}), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Frames, ClippingWindow,
                         ::testing::Values(WindowCase{"design", 768, 1024, {191, 291}},
                                           WindowCase{"half", 384, 512, {190, 290}},
                                           WindowCase{"boneSpot", 768, 1024, {173, 168}},
                                           WindowCase{"wide", 1536, 1024, {100, 600}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ClippingTest, WindowFollowsTheStencilWhileItRunsActions) {
  openWindowAt({100, 100});
  Offscreen frame(768, 1024);
  frame.draw(*root_);
  EXPECT_EQ(frame.at({110, 110}), kRed);
  EXPECT_EQ(frame.at({500, 500}), kBlack);

  // The stencil glides like any node; the window goes with it.
  auto scene = Scene::create();
  scene->addChild(root_);
  director().runWithScene(scene);
  stencil_->runAction(moveTo(0.5, {500 - 147 - 384, 500 - 55 - 512}));
  for (int i = 0; i < 31; ++i) director().tick();
  frame.draw(*root_);
  EXPECT_EQ(frame.at({110, 110}), kBlack);
  EXPECT_EQ(frame.at({510, 510}), kRed);
}

TEST_F(ClippingTest, ParkedStencilShowsNothing) {
  for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{384, 512}}) {
    stencil_->setPosition(kParked);
    Offscreen frame(w, h);
    frame.draw(*root_);
    EXPECT_EQ(frame.countNot(kBlack), 0) << w << "x" << h;
    // Parked just off the frame's edge: still nothing.
    openWindowAt({768, 100});
    frame.draw(*root_);
    EXPECT_EQ(frame.countNot(kBlack), 0) << w << "x" << h;
    // And the window opens again when it comes back.
    openWindowAt({100, 100});
    frame.draw(*root_);
    EXPECT_GT(frame.countNot(kBlack), 0);
  }
}

TEST_F(ClippingTest, WindowDoesNotLeakOntoLaterSiblings) {
  assets_.writeSolidPng("blue.png", 64, 64, kBlue);
  Sprite* after = root_->addChild(Sprite::create("blue.png"), 1);
  after->setPosition(600, 900);
  stencil_->setPosition(kParked);
  Offscreen frame(768, 1024);
  frame.draw(*root_);
  EXPECT_EQ(frame.at({600, 900}), kBlue);
}

TEST_F(RenderTest, NestedClipsIntersectAndDisjointOnesShowNothing) {
  Offscreen frame(768, 1024);
  Renderer& r = frame.renderer();
  const Rect everything{0, 0, 768, 1024};
  frame.clear();
  r.pushClip({100, 100, 200, 200});
  r.pushClip({200, 200, 200, 200});
  r.drawSolidRect({}, everything, {1, 0, 0, 1});
  r.popClip();
  r.popClip();
  frame.flush();
  EXPECT_EQ(frame.countNot(kBlack), 100 * 100);
  EXPECT_EQ(frame.at({250, 250}), kRed);

  // Windows that miss each other leave nothing open (SDL alone would read that as "no clip").
  frame.clear();
  r.pushClip({0, 0, 100, 100});
  r.pushClip({500, 500, 100, 100});
  r.drawSolidRect({}, everything, {1, 0, 0, 1});
  r.popClip();
  r.popClip();
  frame.flush();
  EXPECT_EQ(frame.countNot(kBlack), 0);

  // With every clip popped the whole frame is drawn again.
  r.drawSolidRect({}, everything, {1, 0, 0, 1});
  frame.flush();
  EXPECT_EQ(frame.countNot(kRed), 0);
}

}  // namespace
}  // namespace fw::render_test
