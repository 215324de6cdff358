// Pictures decoded by the platform's own decoder (the browser's): sized from what the platform
// knows, drawn once the answer is in, never a placeholder while a file is on its way; a scene
// change waits for them a while.
#include <map>
#include <string>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

// Knows the sizes it is given and keeps the tickets it is asked to decode.
struct FakeDecoder final : PictureDecoder {
  std::map<std::string, std::pair<int, int>> sizes;
  std::map<std::string, unsigned> tickets;
  bool refuses = false;
  bool size(const std::string& name, int& w, int& h) override {
    const auto it = sizes.find(name);
    if (it == sizes.end()) return false;
    w = it->second.first;
    h = it->second.second;
    return true;
  }
  bool start(unsigned ticket, const std::string& name, bool) override {
    if (refuses) return false;
    tickets[name] = ticket;
    return true;
  }
};

class OutsideDecoding : public RenderTest {
 protected:
  OutsideDecoding() { textures().setPictureDecoder(&decoder_); }
  ~OutsideDecoding() override { textures().setPictureDecoder(nullptr); }

  // A sprite of the picture at (100, 100), anchored at its bottom left, drawn into a frame.
  int drawnPixels(const std::string& name, Rgba colour) {
    auto root = Node::create();
    Sprite* s = root->addChild(Sprite::create(name));
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    Offscreen frame(768, 1024);
    frame.draw(*root);
    return frame.count(colour);
  }

  // The platform's answer for `name`: `w` x `h` pixels of one colour, written where the cache
  // says, in its own order; with `shape`, only its kept box is written.
  void answer(const std::string& name, int w, int h, Rgba c, const PictureShape* shape = nullptr) {
    const unsigned ticket = decoder_.tickets.at(name);
    ASSERT_TRUE(textures().outsideShape(ticket, w, h, shape)) << name;
    unsigned char* at = textures().outsidePixels(ticket);
    const int n = shape != nullptr ? shape->kept.w * shape->kept.h : w * h;
    ASSERT_EQ(at == nullptr, n == 0) << name;
    for (int i = 0; i < n; ++i, at += 4) {
      at[0] = static_cast<unsigned char>(c.b);
      at[1] = static_cast<unsigned char>(c.g);
      at[2] = static_cast<unsigned char>(c.r);
      at[3] = static_cast<unsigned char>(c.a);
    }
    textures().decodedOutside(ticket);
  }

  FakeDecoder decoder_;
};

TEST_F(OutsideDecoding, APictureOnItsWayIsSizedAtOnceAndDrawnWhenItsPixelsCome) {
  decoder_.sizes["later.png"] = {30, 20};  // no such file yet
  auto t = textures().get("later.png");
  EXPECT_FALSE(t->placeholder);
  EXPECT_EQ(Sprite::create("later.png")->getContentSize(), (Size{30, 20}));
  EXPECT_TRUE(textures().waitingOutside());
  EXPECT_EQ(drawnPixels("later.png", kMagenta), 0);
  EXPECT_EQ(drawnPixels("later.png", kRed), 0);
  EXPECT_FALSE(t->placeholder);

  answer("later.png", 30, 20, kRed);
  EXPECT_FALSE(textures().waitingOutside());
  EXPECT_EQ(drawnPixels("later.png", kRed), 30 * 20);
  EXPECT_TRUE(log_.empty());
}

TEST_F(OutsideDecoding, AnUndecodablePictureIsThePlaceholderWithOneLogLine) {
  decoder_.sizes["broken.png"] = {30, 20};
  auto t = textures().get("broken.png");
  textures().failedOutside(decoder_.tickets.at("broken.png"), "the browser cannot read it");
  t->settle();
  EXPECT_TRUE(t->placeholder);
  EXPECT_EQ(logLinesNaming("broken.png"), 1);
  EXPECT_EQ(logLinesNaming("the browser cannot read it"), 1);
}

// Drawn before the platform answers: what this program can read itself it decodes here, and
// the answer that comes later changes nothing; what it cannot read waits for the answer.
struct Early {
  const char* label;
  bool onDisk;
  Rgba drawnBeforeTheAnswer;
};
void PrintTo(const Early& c, std::ostream* os) { *os << c.label; }

class DrawnEarly : public OutsideDecoding, public ::testing::WithParamInterface<Early> {};

TEST_P(DrawnEarly, DecodesHereWhenItCanElseWaits) {
  const Early& c = GetParam();
  if (c.onDisk) assets_.writeSolidPng("early.png", 10, 10, kGreen);
  decoder_.sizes["early.png"] = {10, 10};
  auto t = textures().get("early.png");
  EXPECT_EQ(drawnPixels("early.png", c.drawnBeforeTheAnswer), c.onDisk ? 100 : 768 * 1024);
  answer("early.png", 10, 10, kBlue);
  EXPECT_EQ(drawnPixels("early.png", c.onDisk ? kGreen : kBlue), 100);
  EXPECT_FALSE(t->placeholder);
  EXPECT_TRUE(log_.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DrawnEarly,
                         ::testing::Values(Early{"readableHere", true, kGreen},
                                           Early{"notThereYet", false, kBlack}),
                         [](const auto& info) { return std::string(info.param.label); });

// A size the platform gives (from the site's index, which may be damaged) is held to the pixel
// budget as a file's header is: refused at once, with its size in one line and nothing
// started, so no room is ever made for it.
TEST_F(OutsideDecoding, SizesGivenOutsideTheBudgetAreRefusedBeforeAnythingIsDecoded) {
  struct Case {
    const char* name;
    int w, h;
    const char* said;  // null: within the budget
  };
  const Case cases[] = {
      {"negative.png", -5, 20, "-5 x 20 pixels, which no picture has"},
      {"negative-height.png", 20, -1, "20 x -1 pixels, which no picture has"},
      {"nothing.png", 0, 0, "0 x 0 pixels, which no picture has"},
      {"most-negative.png", -2147483647 - 1, 1, "-2147483648 x 1 pixels, which no picture has"},
      {"too-wide.png", 8193, 1, "8193 x 1 pixels, more than a picture may have"},
      {"too-many.png", 5793, 5793, "5793 x 5793 pixels, more than a picture may have"},
      {"largest-int.png", 2147483647, 2147483647, "2147483647 x 2147483647 pixels, more than"},
      {"largest-allowed.png", 8192, 4096, nullptr},
  };
  for (const Case& c : cases) {
    log_.clear();
    decoder_.sizes[c.name] = {c.w, c.h};
    auto t = textures().get(c.name);
    if (c.said == nullptr) {
      EXPECT_FALSE(t->placeholder) << c.name;
      EXPECT_EQ(decoder_.tickets.count(c.name), 1u) << c.name;
      EXPECT_TRUE(log_.empty()) << c.name;
      continue;
    }
    EXPECT_TRUE(t->placeholder) << c.name;
    EXPECT_EQ(t->width, TextureCache::kPlaceholderSize) << c.name;
    EXPECT_EQ(decoder_.tickets.count(c.name), 0u) << c.name;
    ASSERT_EQ(log_.size(), 1u) << c.name;
    EXPECT_NE(log_[0].find(c.name), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(std::string("its size is given as ") + c.said), std::string::npos) << log_[0];
  }
}

// An answer of another size than the picture was given (a file that is not what the index
// says) gets no room: the placeholder, one line with both sizes.
TEST_F(OutsideDecoding, AnAnswerOfAnotherSizeGetsNoRoomAndIsThePlaceholder) {
  struct Case {
    const char* label;
    int w, h;
  };
  const Case cases[] = {{"huge", 65535, 65535}, {"largest-int", 2147483647, 2147483647},
                        {"negative", -30, 20}, {"smaller", 29, 20}, {"transposed", 20, 30}};
  for (const Case& c : cases) {
    log_.clear();
    const std::string name = std::string(c.label) + ".png";
    decoder_.sizes[name] = {30, 20};
    auto t = textures().get(name);
    EXPECT_FALSE(textures().outsideShape(decoder_.tickets.at(name), c.w, c.h, nullptr)) << c.label;
    // Answered: nothing waits for it any more, and its pixels are not taken later.
    EXPECT_FALSE(textures().outsideShape(decoder_.tickets.at(name), 30, 20, nullptr)) << c.label;
    EXPECT_EQ(textures().outsidePixels(decoder_.tickets.at(name)), nullptr) << c.label;
    textures().decodedOutside(decoder_.tickets.at(name));
    t->settle();
    EXPECT_TRUE(t->placeholder) << c.label;
    ASSERT_EQ(log_.size(), 1u) << c.label;
    EXPECT_NE(log_[0].find(name), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("decoded at " + std::to_string(c.w) + " x " + std::to_string(c.h) +
                           " pixels, not the 30 x 20"), std::string::npos) << log_[0];
  }
  EXPECT_FALSE(textures().waitingOutside());
}

// Measured by the decoder (with the same code as this program's): only the kept box comes, and
// the picture is drawn from it where it lies.
TEST_F(OutsideDecoding, AMeasuredAnswerIsTakenAsItIs) {
  decoder_.sizes["measured.png"] = {30, 20};
  auto t = textures().get("measured.png");
  PictureShape shape;
  shape.kept = {4, 6, 10, 8};
  shape.solid = {5, 7, 8, 6};
  shape.opaque = true;
  answer("measured.png", 30, 20, kRed, &shape);
  t->settle();
  EXPECT_EQ(t->kept.x, 4);
  EXPECT_EQ(t->kept.h, 8);
  EXPECT_EQ(t->solid.w, 8);
  EXPECT_TRUE(t->opaque);
  EXPECT_EQ(drawnPixels("measured.png", kRed), 10 * 8);
  EXPECT_TRUE(log_.empty());
}

// A shape that cannot be this picture's (a damaged answer) is refused before any room is made.
TEST_F(OutsideDecoding, AShapeThatDoesNotFitThePictureIsRefused) {
  struct Case {
    const char* label;
    PixelBox kept;
    PixelBox solid;
    bool opaque;
    bool fits;
  };
  const Case cases[] = {
      {"whole", {0, 0, 30, 20}, {1, 1, 28, 18}, true, true},
      {"wholly-clear", {0, 0, 0, 0}, {0, 0, 0, 0}, false, true},
      {"kept-past-the-right", {25, 0, 10, 20}, {}, false, false},
      {"kept-past-the-bottom", {0, 15, 30, 6}, {}, false, false},
      {"kept-left-of-it", {-1, 0, 10, 10}, {}, false, false},
      {"kept-huge", {0, 0, 2147483647, 2147483647}, {}, false, false},
      {"kept-negative-size", {5, 5, -3, 4}, {}, false, false},
      {"kept-at-the-far-end", {2147483647, 0, 1, 1}, {}, false, false},
      {"solid-outside-kept", {4, 4, 10, 10}, {2, 5, 4, 4}, false, false},
      {"solid-past-kept", {4, 4, 10, 10}, {10, 5, 5, 4}, false, false},
      {"solid-negative", {4, 4, 10, 10}, {5, 5, -1, 4}, false, false},
      {"nothing-kept-but-opaque", {0, 0, 0, 0}, {0, 0, 0, 0}, true, false},
      {"nothing-kept-but-solid", {0, 0, 0, 0}, {1, 1, 2, 2}, false, false},
  };
  for (const Case& c : cases) {
    log_.clear();
    const std::string name = std::string(c.label) + ".png";
    decoder_.sizes[name] = {30, 20};
    auto t = textures().get(name);
    const PictureShape shape{c.kept, c.solid, c.opaque};
    if (c.fits) {
      answer(name, 30, 20, kGreen, &shape);
      t->settle();
      EXPECT_FALSE(t->placeholder) << c.label;
      EXPECT_TRUE(log_.empty()) << c.label;
      continue;
    }
    EXPECT_FALSE(textures().outsideShape(decoder_.tickets.at(name), 30, 20, &shape)) << c.label;
    EXPECT_EQ(textures().outsidePixels(decoder_.tickets.at(name)), nullptr) << c.label;
    t->settle();
    EXPECT_TRUE(t->placeholder) << c.label;
    EXPECT_EQ(logLinesNaming("does not fit the picture"), 1) << c.label;
  }
  EXPECT_FALSE(textures().waitingOutside());
}

// Said to be in before its size and pixels: the placeholder, not pixels nobody wrote.
TEST_F(OutsideDecoding, AnAnswerWithoutItsPixelsIsThePlaceholder) {
  decoder_.sizes["empty.png"] = {8, 8};
  auto t = textures().get("empty.png");
  textures().decodedOutside(decoder_.tickets.at("empty.png"));
  t->settle();
  EXPECT_TRUE(t->placeholder);
  EXPECT_EQ(logLinesNaming("its pixels never came"), 1);
}

TEST_F(OutsideDecoding, APlatformThatCannotStartLeavesThePictureToThisProgram) {
  assets_.writeSolidPng("here.png", 12, 8, kRed);
  decoder_.sizes["here.png"] = {12, 8};
  decoder_.refuses = true;
  EXPECT_EQ(drawnPixels("here.png", kRed), 12 * 8);
  EXPECT_FALSE(textures().waitingOutside());
}

TEST_F(OutsideDecoding, PicturesStillOutWhenTheirCacheGoesBecomePlaceholders) {
  std::shared_ptr<Texture> t;
  {
    TextureCache cache(assets_.path());
    cache.setPictureDecoder(&decoder_);
    decoder_.sizes["late.png"] = {4, 4};
    t = cache.get("late.png");
  }
  t->settle();
  EXPECT_TRUE(t->placeholder);
}

TEST_F(OutsideDecoding, ASceneChangeWaitsWhilePicturesAreOutForAtMostItsLimit) {
  bool busy = true;
  director().holdSceneChangesWhile([&busy] { return busy; }, 0.5);
  auto first = Scene::create();
  auto second = Scene::create();
  auto third = Scene::create();
  director().runWithScene(first);
  director().replaceScene(second, 0);
  for (int i = 0; i < 10; ++i) director().tick();
  EXPECT_EQ(director().getRunningScene(), first.get());
  busy = false;
  director().tick();
  EXPECT_EQ(director().getRunningScene(), second.get());
  // Held no longer than the limit, however long the pictures take.
  busy = true;
  director().replaceScene(third, 0);
  for (int i = 0; i < 29; ++i) director().tick();
  EXPECT_EQ(director().getRunningScene(), second.get());
  for (int i = 0; i < 2; ++i) director().tick();
  EXPECT_EQ(director().getRunningScene(), third.get());
}

}  // namespace
}  // namespace fw::render_test
