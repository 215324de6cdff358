// Placement rules: layers place their bottom-left corner, sprites their anchor; bounding boxes
// live in the parent's coordinates; points convert between node and world space both ways.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

// Near 1000 neighbouring floats lie about 0.00006 apart, so this leaves room for the rounding of
// several chained transforms and still catches a real misplacement.
constexpr float kEps = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// Compares the lower-left corner and the size, not four edges, so a rectangle with a negative
// width fails even when it covers the right area.
void expectRect(const Rect& r, const Rect& e, const std::string& what) {
  EXPECT_NEAR(r.minX(), e.minX(), kEps) << what;
  EXPECT_NEAR(r.minY(), e.minY(), kEps) << what;
  EXPECT_NEAR(r.size.width, e.size.width, kEps) << what;
  EXPECT_NEAR(r.size.height, e.size.height, kEps) << what;
}

// Uses plain TEST on purpose: the fixture would create an engine, and the point here is that a
// layer can be built while there is none.
TEST(LayerPlacement, BuiltWithoutAnEngineItTakesTheDesignSize) {
  Layer layer;
  EXPECT_EQ(layer.getContentSize(), (Size{768, 1024}));
  EXPECT_EQ(layer.getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(layer.isIgnoreAnchorPointForPosition());
  // At the origin a layer's points are the view's points.
  expectNear(layer.convertToWorldSpace({123, 456}), {123, 456}, "identity");
}

class Placement : public EngineTest {};

// The anchor's y is 0, so squeezing keeps the bottom edge still and only the position lifts it:
// (10, 900) goes to (10, 100 + 720) = (10, 820). With the default anchor y of 0.5 the layer would
// shrink towards its middle and gain another 102.4 in y. The anchor's x plays no part, as the x
// scale stays 1.
TEST_F(Placement, TheScreenSqueezeMapsLayerPointsToXAnd100Plus08Y) {
  Layer* layer = scene_->addChild(Layer::create());
  layer->setAnchorPoint({0.5f, 0});
  layer->setScaleY(0.8f);
  layer->setPosition(0, 100);
  // The last point lies outside the layer, since conversion must extend beyond the content
  // rectangle and not clamp to it.
  const Vec2 points[] = {{0, 0}, {768, 1024}, {384, 512}, {10, 900}, {-50, -20}};
  for (Vec2 p : points) {
    const Vec2 view{p.x, 100 + 0.8f * p.y};
    const std::string at = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    expectNear(layer->convertToWorldSpace(p), view, "to view " + at);
    expectNear(layer->convertToNodeSpace(view), p, "back to layer " + at);
  }
  expectRect(layer->getBoundingBox(), {0, 100, 768, 819.2f}, "squeezed layer");
}

TEST_F(Placement, ALayerIsPlacedByItsCornerAndScaledAboutItsAnchor) {
  Layer* layer = scene_->addChild(Layer::create());
  layer->setPosition(10, 20);
  layer->setScale(0.5f);
  // Scaled about its centre (anchor 0.5, 0.5), then moved by its position.
  expectNear(layer->convertToWorldSpace({384, 512}), {394, 532}, "centre");
  // The corner starts 384 left of and 512 below the centre. Half scale leaves 192 and 256 of that,
  // so it sits at (192, 256) before the position is added.
  expectNear(layer->convertToWorldSpace({0, 0}), {10 + 192, 20 + 256}, "corner");
}

// A sprite's picture sets its content size; the position places its anchor point.
class SpritePlacement : public EngineTest {
 protected:
  // assets() runs before the base class is built, which is allowed only because it is static and
  // touches no member.
  SpritePlacement() : EngineTest(assets()) {}

  // Makes the picture on the first call and returns the same directory afterwards, so the tests in
  // one process share it. The process id in the name keeps test programs running at the same time
  // out of each other's files.
  static std::filesystem::path assets() {
    static const std::filesystem::path dir = [] {
      auto d = std::filesystem::temp_directory_path() /
               ("fw-geometry-" + std::to_string(static_cast<long>(::getpid())));
      std::filesystem::create_directories(d);
      // Only the 100 x 50 size matters to these tests; the fill colour is arbitrary.
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 10, 10, 255));
      IMG_SavePNG(s, (d / "box100x50.png").string().c_str());
      SDL_FreeSurface(s);
      return d;
    }();
    return dir;
  }
};

// The box's lower-left corner is the position minus anchor times size. For anchor (0.5, 0.5) that
// is (200 - 50, 300 - 25) = (150, 275); for (1, 1) it is (100, 250).
TEST_F(SpritePlacement, AnchorDecidesWhichPointThePositionPlaces) {
  struct Case {
    Vec2 anchor;
    Rect box;
  } cases[] = {
      {{0.5f, 0.5f}, {150, 275, 100, 50}},
      {{0, 0}, {200, 300, 100, 50}},
      {{1, 1}, {100, 250, 100, 50}},
      {{0.5f, 0}, {150, 300, 100, 50}},
  };
  auto owned = Sprite::create("box100x50.png");
  Sprite* s = scene_->addChild(owned);
  ASSERT_EQ(s->getContentSize(), (Size{100, 50}));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  s->setPosition(200, 300);
  // The position is set once, before the loop, so each case also shows that changing the anchor
  // moves the box and leaves the position alone.
  for (const Case& c : cases) {
    s->setAnchorPoint(c.anchor);
    expectRect(s->getBoundingBox(), c.box,
               "anchor " + std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y));
  }
}

// A child's position counts from the sprite's lower-left corner, not from its anchor. So (50, 25),
// the middle of the picture, lands on the sprite's own position, and a child left at the origin
// lands on the corner at (150, 275).
TEST_F(SpritePlacement, ChildrenSitInTheSpritesContentCoordinates) {
  Sprite* s = scene_->addChild(Sprite::create("box100x50.png"));
  s->setPosition(200, 300);
  Node* mid = s->addChild(Node::create());
  mid->setPosition(50, 25);
  expectNear(mid->convertToWorldSpace({0, 0}), {200, 300}, "centre child");
  Node* corner = s->addChild(Node::create());
  expectNear(corner->convertToWorldSpace({0, 0}), {150, 275}, "origin child");
}

// One node set-up and the box expected for it in the parent's coordinates. Angles are in degrees,
// and a positive rotation turns clockwise.
struct BoxCase {
  const char* name;
  Size content;
  Vec2 anchor;
  Vec2 position;
  float scaleX, scaleY;
  float rotation;
  Vec3 rotation3D;
  bool ignoreAnchor;
  Rect box;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as BoxCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

// EngineTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BoundingBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheContentRectInTheParentAxisAligned) {
  const BoxCase& c = GetParam();
  Node* n = addNode();
  n->setContentSize(c.content);
  n->setAnchorPoint(c.anchor);
  n->setPosition(c.position);
  n->setScale(c.scaleX, c.scaleY);
  n->setRotation(c.rotation);
  n->setRotation3D(c.rotation3D);
  n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
  expectRect(n->getBoundingBox(), c.box, c.name);
  // The box holds its own centre and misses a point just outside it.
  EXPECT_TRUE(n->getBoundingBox().containsPoint({c.box.midX(), c.box.midY()}));
  // Half a unit is far more than the rounding error, so the result does not depend on how a point
  // exactly on the edge is treated.
  EXPECT_FALSE(n->getBoundingBox().containsPoint({c.box.maxX() + 0.5f, c.box.midY()}));
}

// About 70.71. A square of side 100 turned by 45 degrees has its corners on the axes through its
// centre, this far out.
const float kHalfDiagonal = 50 * std::sqrt(2.0f);

// Each box comes from taking the corners relative to the anchor, scaling and turning them, adding
// the position and enclosing the result. Mirrored maps x from 0..100 to -100..0, so the minimum is
// -100 and the width stays positive. IgnoreAnchor puts the anchor at (10 + 50, 20 + 25) = (60,
// 45), and the doubled 200 x 100 box around it starts at (-40, -5). AnchorOutside has its anchor
// at (20, -10) in the content, so the box starts at (-20, 10). The names become test names and
// must be unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{
            "Plain", {100, 50}, {0.5f, 0.5f}, {200, 300}, 1, 1, 0, {}, false, {150, 275, 100, 50}},
        BoxCase{"Scaled",
                {100, 50},
                {0.5f, 0.5f},
                {200, 300},
                2,
                2,
                0,
                {},
                false,
                {100, 250, 200, 100}},
        BoxCase{"ScaledXY", {100, 50}, {0, 0}, {0, 0}, 0.5f, 3, 0, {}, false, {0, 0, 50, 150}},
        BoxCase{"Mirrored", {100, 50}, {0, 0}, {0, 0}, -1, 1, 0, {}, false, {-100, 0, 100, 50}},
        BoxCase{"Rotated90",
                {100, 50},
                {0.5f, 0.5f},
                {200, 300},
                1,
                1,
                90,
                {},
                false,
                {175, 250, 50, 100}},
        // Clockwise: the right edge swings down below the anchor.
        BoxCase{"ClockwiseAboutCorner",
                {100, 50},
                {0, 0},
                {0, 0},
                1,
                1,
                90,
                {},
                false,
                {0, -100, 50, 100}},
        BoxCase{"Rotated45",
                {100, 100},
                {0.5f, 0.5f},
                {0, 0},
                1,
                1,
                45,
                {},
                false,
                {-kHalfDiagonal, -kHalfDiagonal, 2 * kHalfDiagonal, 2 * kHalfDiagonal}},
        // Tilt about x squashes vertically by cos 60 = 0.5.
        BoxCase{"TiltedX60",
                {100, 50},
                {0.5f, 0.5f},
                {200, 300},
                1,
                1,
                0,
                {60, 0, 0},
                false,
                {150, 287.5f, 100, 25}},
        BoxCase{"TiltedY60",
                {100, 50},
                {0.5f, 0.5f},
                {200, 300},
                1,
                1,
                0,
                {0, 60, 0},
                false,
                {175, 275, 50, 50}},
        // Placed by its corner, scaled about its anchor.
        BoxCase{"IgnoreAnchor",
                {100, 50},
                {0.5f, 0.5f},
                {10, 20},
                2,
                2,
                0,
                {},
                true,
                {-40, -5, 200, 100}},
        BoxCase{"AnchorOutside", {10, 10}, {2, -1}, {0, 0}, 1, 1, 0, {}, false, {-20, 10, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// A clockwise quarter turn sends (x, y) to (y, -x). The child's corner (20, 0) is (30, 0) in the
// parent, (60, 0) after scaling, (0, -60) after turning and (100, 40) after the parent's position
// is added.
TEST_F(Placement, NestedNodesComposeTowardsTheScene) {
  // Parent at (100, 100), scale 2, turned 90 degrees clockwise about its origin.
  Node* parent = addNode();
  parent->setPosition(100, 100);
  parent->setScale(2);
  parent->setRotation(90);
  Node* child = parent->addChild(Node::create());
  child->setContentSize({20, 10});
  child->setPosition(10, 0);

  // The bounding box stays in the parent's coordinates.
  expectRect(child->getBoundingBox(), {10, 0, 20, 10}, "child box");
  // The rectangle starts at (0, 0) because the transform already includes the child's position;
  // passing its bounding box would count that twice. The turn swaps the sides and the scale
  // doubles them, so 20 x 10 becomes 20 x 40.
  const Rect world = child->nodeToWorldTransform().applyToRect({0, 0, 20, 10});
  expectRect(world, {100, 40, 20, 40}, "child in the scene");

  const struct {
    Vec2 local, world;
  } points[] = {
      {{0, 0}, {100, 80}}, {{20, 0}, {100, 40}}, {{0, 10}, {120, 80}}, {{20, 10}, {120, 40}}};
  for (const auto& p : points) {
    expectNear(child->convertToWorldSpace(p.local), p.world, "to world");
    expectNear(child->convertToNodeSpace(p.world), p.local, "to node");
  }

  // A grandchild under a squeezed layer: the round trip holds through three levels.
  Layer* layer = scene_->addChild(Layer::create());
  layer->setAnchorPoint({0.5f, 0});
  layer->setScaleY(0.8f);
  layer->setPosition(0, 100);
  Node* a = layer->addChild(Node::create());
  a->setPosition(300, 400);
  a->setRotation(-30);
  a->setScale(1.5f);
  Node* b = a->addChild(Node::create());
  b->setContentSize({40, 40});
  b->setAnchorPoint({0.5f, 0.5f});
  b->setPosition(12, -7);
  // A round trip would still pass if both directions shared the same mistake, so the anchor check
  // after it compares against a point converted through a alone.
  for (Vec2 p : {Vec2{0, 0}, Vec2{40, 40}, Vec2{-13.5f, 99}}) {
    expectNear(b->convertToNodeSpace(b->convertToWorldSpace(p)), p, "round trip");
  }
  // b's anchor point lands where a places b, then a and the layer move it on.
  const Vec2 inA = a->convertToWorldSpace({12, -7});
  expectNear(b->convertToWorldSpace({20, 20}), inA, "anchor lands on position");
}

// Each axis has its own scale, here 384 / 768 and 512 / 1024, both 0.5, and y is flipped. Pixel
// (192, 128) is therefore 256 design units below the top, at (384, 1024 - 256) = (384, 768).
TEST(GLViewFit, ExactFitStretchesTheDesignOverTheFrameWithPixelYDown) {
  GLView view("test", {384, 512});
  view.setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  EXPECT_EQ(view.getFrameSize(), (Size{384, 512}));
  expectNear(view.designToPixel({0, 0}), {0, 512}, "bottom-left");
  expectNear(view.designToPixel({768, 1024}), {384, 0}, "top-right");
  expectNear(view.pixelToDesign({192, 128}), {384, 768}, "pixel to design");

  // The design size is not set again, so the view has to work out its scales afresh from the new
  // frame: about 1.30 across and 0.59 down.
  view.setFrameSize({1000, 600});  // a wide window stretches unevenly
  for (Vec2 p : {Vec2{0, 0}, Vec2{100, 900}, Vec2{767, 1}}) {
    expectNear(view.pixelToDesign(view.designToPixel(p)), p, "round trip");
  }
  // The flip leaves the centre where it is, so this checks the two scales by themselves.
  expectNear(view.designToPixel({384, 512}), {500, 300}, "centre");
}

// The visible size is in design units, not window pixels. It is the same before and after a 480 x
// 800 view is set, and since ExactFit shows the whole design, the visible origin stays at (0, 0).
// A layer created afterwards takes that design size too.
TEST_F(Placement, VisibleSizeFollowsTheViewsDesignResolution) {
  EXPECT_EQ(director().getVisibleSize(), (Size{768, 1024}));
  auto view = std::make_shared<GLView>("v", Size{480, 800});
  view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  director().setOpenGLView(view);
  EXPECT_EQ(director().getVisibleSize(), (Size{768, 1024}));
  EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
  EXPECT_EQ(director().getOpenGLView()->getFrameSize(), (Size{480, 800}));
  EXPECT_EQ(Layer::create()->getContentSize(), (Size{768, 1024}));
}

}  // namespace
}  // namespace fw::engine_test
