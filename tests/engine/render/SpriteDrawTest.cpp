// Sprites and draw nodes land on the right pixels of the frame and draw in the right order.
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

// Writes solid or patterned pictures to a scratch asset folder, draws small scenes into an
// offscreen frame and reads pixels back to check place, colour and order. Positions are in design
// units with y up, while PixelRect counts frame pixels with y down, so expected values flip y and
// scale with the frame size. The parameterised tests take a case struct that carries both the
// input and the expected result. Pictures are written before the sprites that use them are
// created, and a frame is drawn before it is read. The additive blend test leaves out the node
// tree and calls the renderer directly, so it has to flush before reading.
struct PixelRect {
  int x0, y0, x1, y1;  // pixels, y down, end exclusive
};

// Anchor and position are input in design units; expected is the result in frame pixels, clipped
// to the frame. The design area is 768 x 1024 and is stretched separately in x and y to frameW x
// frameH.
struct PlacementCase {
  const char* label;
  int frameW, frameH;
  Vec2 anchor;
  Vec2 position;
  PixelRect expected;
};
// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes
// when a case fails.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.label;
}

class SpritePlacement : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

// A 100 x 60 picture; expected rectangles worked out by hand from the exact-fit stretch.
TEST_P(SpritePlacement, CoversExactlyItsPixels) {
  const PlacementCase& c = GetParam();
  // The file has to exist before Sprite::create asks for it, or the sprite would get the
  // placeholder picture and its size.
  assets_.writeSolidPng("box.png", 100, 60, kRed);
  auto root = Node::create();
  Sprite* s = root->addChild(Sprite::create("box.png"));
  s->setAnchorPoint(c.anchor);
  s->setPosition(c.position);

  Offscreen frame(c.frameW, c.frameH);
  // Stops here if the frame could not be made, since the pixel checks below would mean nothing.
  ASSERT_TRUE(frame.ok());
  frame.draw(*root);

  const PixelRect& e = c.expected;
  // Just inside each corner, then just outside each edge.
  EXPECT_EQ(frame.pixel(e.x0, e.y0), kRed);
  // x1 and y1 are exclusive, so the last covered column is x1 - 1: for [150, 250) that is 249.
  EXPECT_EQ(frame.pixel(e.x1 - 1, e.y0), kRed);
  EXPECT_EQ(frame.pixel(e.x0, e.y1 - 1), kRed);
  EXPECT_EQ(frame.pixel(e.x1 - 1, e.y1 - 1), kRed);
  const int midX = (e.x0 + e.x1) / 2;
  const int midY = (e.y0 + e.y1) / 2;
  // An edge that lies on the frame's border has no pixel beyond it to read. With x0 = 0, as in the
  // halfOffLeft case, the left probe is skipped.
  if (e.x0 > 0) {
    EXPECT_EQ(frame.pixel(e.x0 - 1, midY), kBlack);
  }
  if (e.x1 < c.frameW) {
    EXPECT_EQ(frame.pixel(e.x1, midY), kBlack);
  }
  if (e.y0 > 0) {
    EXPECT_EQ(frame.pixel(midX, e.y0 - 1), kBlack);
  }
  if (e.y1 < c.frameH) {
    EXPECT_EQ(frame.pixel(midX, e.y1), kBlack);
  }
  // The probes touch a few points; the count also catches stray pixels and holes elsewhere. It is
  // 100 * 60 = 6000 at full size, and 50 * 60 = 3000 for the sprite half off the left edge.
  const int area = (e.x1 - e.x0) * (e.y1 - e.y0);
  EXPECT_EQ(frame.countNot(kBlack), area);
}

// Worked example, centre_1536x1024: x doubles, so [150, 250] becomes [300, 500]; y keeps its scale
// and flips, so [270, 330] becomes 1024 - 330 = 694 to 1024 - 270 = 754. The labels become test
// names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ExactFit, SpritePlacement,
    ::testing::Values(
        // Design area x [150, 250], y [270, 330].
        PlacementCase{"centre_768x1024", 768, 1024, {0.5f, 0.5f}, {200, 300}, {150, 694, 250, 754}},
        PlacementCase{"centre_384x512", 384, 512, {0.5f, 0.5f}, {200, 300}, {75, 347, 125, 377}},
        PlacementCase{
            "centre_1536x1024", 1536, 1024, {0.5f, 0.5f}, {200, 300}, {300, 694, 500, 754}},
        // Bottom-left corner of the design area is the bottom-left pixel.
        PlacementCase{"origin_768x1024", 768, 1024, {0, 0}, {0, 0}, {0, 964, 100, 1024}},
        PlacementCase{"origin_384x512", 384, 512, {0, 0}, {0, 0}, {0, 482, 50, 512}},
        // Half over the left edge: the part on the frame still shows.
        PlacementCase{"halfOffLeft_768x1024", 768, 1024, {0.5f, 0.5f}, {0, 300}, {0, 694, 50, 754}},
        // Top-right anchor at the top-right corner.
        PlacementCase{"topRight_768x1024", 768, 1024, {1, 1}, {768, 1024}, {668, 0, 768, 60}},
        PlacementCase{"topRight_384x512", 384, 512, {1, 1}, {768, 1024}, {334, 0, 384, 30}}),
    [](const auto& info) { return std::string(info.param.label); });

// Quadrants of the picture: top-left red, top-right green, bottom-left blue, bottom-right white.
Rgba quadrant(int x, int y) {
  // Here y counts down from the top of the picture, so y < 20 is the upper half of the 40 x 40
  // picture.
  if (y < 20) return x < 20 ? kRed : kGreen;
  return x < 20 ? kBlue : kWhite;
}

// The four colours are those expected on the frame after flipping, not those stored in the
// picture.
struct FlipCase {
  bool flipX, flipY;
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};
void PrintTo(const FlipCase& c, std::ostream* os) {
  *os << "flipX=" << c.flipX << " flipY=" << c.flipY;
}

class SpriteFlip : public RenderTest, public ::testing::WithParamInterface<FlipCase> {};

// Four different colours tell a mirrored picture from a turned one, which a solid picture could
// not.
TEST_P(SpriteFlip, ShowsThePictureUprightOrMirrored) {
  const FlipCase& c = GetParam();
  assets_.writePng("quad.png", 40, 40, quadrant);
  auto root = Node::create();
  Sprite* s = root->addChild(Sprite::create("quad.png"));
  s->setPosition(100, 100);  // design x, y in [80, 120]
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);

  Offscreen frame(384, 512);
  frame.draw(*root);
  // Quadrant centres in design units; y up, so the top of the picture is y = 110.
  EXPECT_EQ(frame.at({90, 110}), c.topLeft);
  EXPECT_EQ(frame.at({110, 110}), c.topRight);
  EXPECT_EQ(frame.at({90, 90}), c.bottomLeft);
  EXPECT_EQ(frame.at({110, 90}), c.bottomRight);
}

// flipX swaps the colours within each row, flipY swaps the two rows, and both together equal a
// half turn: white, blue, green, red.
INSTANTIATE_TEST_SUITE_P(Flips, SpriteFlip,
                         ::testing::Values(FlipCase{false, false, kRed, kGreen, kBlue, kWhite},
                                           FlipCase{true, false, kGreen, kRed, kWhite, kBlue},
                                           FlipCase{false, true, kBlue, kWhite, kRed, kGreen},
                                           FlipCase{true, true, kWhite, kBlue, kGreen, kRed}));

// A child's position counts from its parent's bottom-left corner, not from the parent's anchor
// point: 150 + 10 = 160 and 270 + 10 = 280.
TEST_F(RenderTest, ChildIsPlacedInItsParentsContentCoordinates) {
  assets_.writeSolidPng("parent.png", 100, 60, kRed);
  assets_.writeSolidPng("child.png", 20, 20, kBlue);
  auto root = Node::create();
  Sprite* parent = root->addChild(Sprite::create("parent.png"));
  parent->setPosition(200, 300);  // bottom-left corner at (150, 270)
  Sprite* child = parent->addChild(Sprite::create("child.png"));
  child->setAnchorPoint({0, 0});
  child->setPosition(10, 10);  // world x [160, 180], y [280, 300]

  Offscreen frame(768, 1024);
  frame.draw(*root);
  // World y [280, 300] is rows 1024 - 300 = 724 up to 1024 - 280 = 744, exclusive. These two
  // probes are the child's top-left and bottom-right pixels.
  EXPECT_EQ(frame.pixel(160, 724), kBlue);
  EXPECT_EQ(frame.pixel(179, 743), kBlue);
  // One pixel beyond each side of the child the parent shows, which pins the child's edges
  // exactly.
  EXPECT_EQ(frame.pixel(159, 735), kRed);
  EXPECT_EQ(frame.pixel(180, 735), kRed);
  EXPECT_EQ(frame.pixel(170, 723), kRed);
  EXPECT_EQ(frame.pixel(170, 744), kRed);
}

TEST_F(RenderTest, OpacityAndColourAreTheNodesOwn) {
  assets_.writeSolidPng("parent.png", 100, 60, kRed);
  assets_.writeSolidPng("child.png", 20, 20, kBlue);
  assets_.writeSolidPng("white.png", 20, 20, kWhite);
  auto root = Node::create();
  Sprite* parent = root->addChild(Sprite::create("parent.png"));
  parent->setPosition(200, 300);
  Sprite* child = parent->addChild(Sprite::create("child.png"));
  child->setPosition(50, 30);  // centre of the parent: world (200, 300)
  Sprite* tinted = root->addChild(Sprite::create("white.png"));
  tinted->setPosition(400, 300);
  tinted->setColor({255, 0, 0});
  tinted->setOpacity(128);

  Offscreen frame(768, 1024);
  // A transparent parent keeps its child fully drawn.
  parent->setOpacity(0);
  frame.draw(*root);
  EXPECT_EQ(frame.at({200, 300}), kBlue);
  // Inside the parent's [150, 250] but left of the child's [190, 210], so it shows whether the
  // parent itself was drawn.
  EXPECT_EQ(frame.at({160, 300}), kBlack);
  // Colour times opacity over black: half red.
  EXPECT_TRUE(near(frame.at({400, 300}), {128, 0, 0})) << frame.at({400, 300});

  // A half-faded child over an opaque parent blends with it; the parent stays opaque.
  parent->setOpacity(255);
  // Blue at 128/255 over red leaves 255 - 128 = 127 of red and adds 128 of blue.
  child->setOpacity(128);
  frame.draw(*root);
  EXPECT_TRUE(near(frame.at({200, 300}), {127, 0, 128})) << frame.at({200, 300});
  EXPECT_EQ(frame.at({160, 300}), kRed);
}

TEST_F(RenderTest, HiddenNodeHidesItsSubtree) {
  assets_.writeSolidPng("parent.png", 100, 60, kRed);
  assets_.writeSolidPng("child.png", 20, 20, kBlue);
  auto root = Node::create();
  auto holder = root->addChild(Node::create());
  Sprite* parent = holder->addChild(Sprite::create("parent.png"));
  parent->setPosition(200, 300);
  Sprite* child = parent->addChild(Sprite::create("child.png"));
  // x is 150 + 150 = 300, past the parent's right edge at 250, so the child has pixels of its own
  // and cannot be confused with the parent.
  child->setPosition(150, 30);  // beside the parent: world (300, 300)

  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.at({300, 300}), kBlue);
  parent->setVisible(false);
  // The same frame is drawn again, so this also relies on draw starting from a fresh background;
  // pixels left from the first draw would fail the count.
  frame.draw(*root);
  EXPECT_EQ(frame.countNot(kBlack), 0);
  // The parent is shown again so that the hidden holder, two levels above the child and without a
  // picture, is the sole reason nothing appears.
  parent->setVisible(true);
  holder->setVisible(false);
  frame.draw(*root);
  EXPECT_EQ(frame.countNot(kBlack), 0);
}

TEST_F(RenderTest, ParkedNodesDrawNothing) {
  assets_.writeSolidPng("box.png", 100, 60, kRed);
  auto root = Node::create();
  // Far off to the top right, to the left and below. Each spot gets a sprite turned by 30 degrees
  // and an upright one, so both shapes have to stay off the frame.
  for (const Vec2 p : {Vec2{1000000, 1000000}, Vec2{-1000000, 500}, Vec2{300, -1000000}}) {
    Sprite* s = root->addChild(Sprite::create("box.png"));
    s->setPosition(p);
    s->setRotation(30);
    root->addChild(Sprite::create("box.png"))->setPosition(p);
  }
  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.countNot(kBlack), 0);
}

// onTop is the colour expected at the point where parent and child overlap.
struct ZCase {
  int childZ;
  Rgba onTop;
};
void PrintTo(const ZCase& c, std::ostream* os) {
  *os << "z=" << c.childZ;
}

class ZOrder : public RenderTest, public ::testing::WithParamInterface<ZCase> {};

// The child covers the middle of its parent; negative z draws it under the parent's picture.
TEST_P(ZOrder, ChildDrawsBehindOrInFront) {
  assets_.writeSolidPng("parent.png", 100, 60, kRed);
  assets_.writeSolidPng("child.png", 20, 20, kBlue);
  auto root = Node::create();
  Sprite* parent = root->addChild(Sprite::create("parent.png"));
  parent->setPosition(200, 300);
  Sprite* child = parent->addChild(Sprite::create("child.png"), GetParam().childZ);
  child->setPosition(50, 30);

  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.at({200, 300}), GetParam().onTop);
}

// The values next to the boundary matter most: -1 goes under the parent's picture, while 0 already
// goes over it.
INSTANTIATE_TEST_SUITE_P(LocalZ, ZOrder,
                         ::testing::Values(ZCase{-5, kRed}, ZCase{-1, kRed}, ZCase{0, kBlue},
                                           ZCase{3, kBlue}));

TEST_F(RenderTest, SiblingsDrawByZThenInsertionOrder) {
  assets_.writeSolidPng("red.png", 40, 40, kRed);
  assets_.writeSolidPng("green.png", 40, 40, kGreen);
  assets_.writeSolidPng("blue.png", 40, 40, kBlue);
  auto root = Node::create();
  // Left pair: equal z, the later one on top. Right pair: lower z under, whatever the order.
  root->addChild(Sprite::create("red.png"), 2)->setPosition(100, 100);
  // The left pair spans x [80, 120] and [90, 130], so the probe at 105 lies in both.
  root->addChild(Sprite::create("green.png"), 2)->setPosition(110, 100);
  root->addChild(Sprite::create("blue.png"), 5)->setPosition(300, 100);
  // Added last but with z 1 against 5, so it goes under blue. The pair overlaps in x [290, 320],
  // where 305 is probed.
  root->addChild(Sprite::create("red.png"), 1)->setPosition(310, 100);

  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.at({105, 100}), kGreen);
  EXPECT_EQ(frame.at({305, 100}), kBlue);
}

TEST_F(RenderTest, RotatedAndScaledSpriteCoversItsTurnedRectangle) {
  assets_.writeSolidPng("bar.png", 100, 20, kRed);
  auto root = Node::create();
  Sprite* s = root->addChild(Sprite::create("bar.png"));
  s->setPosition(300, 300);
  s->setRotation(90);  // a horizontal bar turned upright
  s->setScale(2);      // 40 wide, 200 tall: x [280, 320], y [200, 400]

  Offscreen frame(768, 1024);
  frame.draw(*root);
  // Needs both the turn and the scale: unturned, the bar would span y [280, 320]; unscaled, y
  // [250, 350]. Either way 390 would be black.
  EXPECT_EQ(frame.at({300, 390}), kRed);
  EXPECT_EQ(frame.at({300, 210}), kRed);
  EXPECT_EQ(frame.at({285, 300}), kRed);
  EXPECT_EQ(frame.at({300, 410}), kBlack);
  EXPECT_EQ(frame.at({275, 300}), kBlack);
  EXPECT_EQ(frame.at({325, 300}), kBlack);
}

TEST_F(RenderTest, DrawNodeFillsItsRectanglesWithTheirColour) {
  auto root = Node::create();
  auto dn = DrawNode::create(2);
  // x [100, 150], y [100, 200] once the corners are sorted. Colours here are floats from 0 to 1,
  // unlike the 0 to 255 of sprite colours.
  dn->drawSolidRect({150, 200}, {100, 100}, {0, 1, 0, 1});  // corners in any order
  dn->drawSolidRect({300, 100}, {400, 200}, {0, 0, 1, 0.5f});
  // The bounds enclose both rectangles, x 100 to 400 and y 100 to 200, gap included, in the node's
  // own coordinates.
  EXPECT_EQ(dn->drawnBounds().origin, (Vec2{100, 100}));
  EXPECT_EQ(dn->drawnBounds().size, (Size{300, 100}));
  DrawNode* node = root->addChild(dn);
  node->setPosition(10, 0);

  Offscreen frame(768, 1024);
  frame.draw(*root, kWhite);
  // Moved by 10, the green rectangle spans x [110, 160]. 105 would be green without the move, and
  // 165 lies just past the new edge.
  EXPECT_EQ(frame.at({115, 150}), kGreen);
  EXPECT_EQ(frame.at({105, 150}), kWhite);
  EXPECT_EQ(frame.at({165, 150}), kWhite);
  // Half blue over white halves red and green to about 127 and leaves blue at 255.
  EXPECT_TRUE(near(frame.at({350, 150}), {127, 127, 255})) << frame.at({350, 150});
  EXPECT_TRUE(DrawNode::create()->drawnBounds().size == (Size{0, 0}));
}

TEST_F(RenderTest, AdditiveBlendAndFrameFill) {
  assets_.writeSolidPng("red.png", 40, 40, kRed);
  auto red = textures().get("red.png");
  Offscreen frame(768, 1024);
  frame.clear(kBlue);
  // Unit scale with the picture's bottom-left corner at (100, 100), so the 40 x 40 picture is
  // centred on (120, 120).
  Affine at{1, 0, 0, 1, 100, 100};
  // The last argument turns on additive blending: red added to the blue background gives magenta.
  // The second call passes false, and opaque red replaces the blue.
  frame.renderer().drawTexture(*red, at, 255, {255, 255, 255}, false, false, true);
  // The first picture is still expected at x 100 although the transform changes before the flush.
  at.tx = 300;
  frame.renderer().drawTexture(*red, at, 255, {255, 255, 255}, false, false, false);
  frame.flush();
  EXPECT_EQ(frame.at({120, 120}), kMagenta);
  EXPECT_EQ(frame.at({320, 120}), kRed);

  // The fade through black: half way over white is mid grey.
  frame.clear(kWhite);
  frame.renderer().fillFrame({0, 0, 0, 0.5f});
  frame.flush();
  EXPECT_TRUE(near(frame.pixel(0, 0), {127, 127, 127})) << frame.pixel(0, 0);
  // The corner opposite the first probe, to show that the fill reaches across the frame.
  EXPECT_TRUE(near(frame.pixel(767, 1023), {127, 127, 127}));
}

TEST_F(RenderTest, EmptySpriteDrawsNothingAndPictureChangeResizes) {
  assets_.writeSolidPng("small.png", 10, 20, kRed);
  assets_.writeSolidPng("big.png", 30, 40, kBlue);
  auto root = Node::create();
  // Without a picture the sprite has zero size but keeps the centred anchor.
  Sprite* empty = root->addChild(Sprite::create());
  empty->setPosition(100, 100);
  EXPECT_EQ(empty->getContentSize(), (Size{0, 0}));
  EXPECT_EQ(empty->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(empty->pictureName(), "");

  Sprite* s = root->addChild(Sprite::create("small.png"));
  EXPECT_EQ(s->getContentSize(), (Size{10, 20}));
  // Changing the picture also replaces the content size, 10 x 20 by 30 x 40, on the existing
  // sprite.
  s->setPicture("big.png");
  EXPECT_EQ(s->getContentSize(), (Size{30, 40}));
  EXPECT_EQ(s->pictureName(), "big.png");
  s->setPosition(300, 300);

  Offscreen frame(768, 1024);
  frame.draw(*root);
  // Exactly the new picture's 1200 pixels: nothing from the empty sprite, and nothing left of the
  // small red picture.
  EXPECT_EQ(frame.countNot(kBlack), 30 * 40);
  EXPECT_EQ(frame.at({300, 300}), kBlue);
}

}  // namespace
}  // namespace fw::render_test
