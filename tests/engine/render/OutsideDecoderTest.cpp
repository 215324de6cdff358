// Pictures decoded by the platform's own decoder (the browser's): sized from what the platform
// knows, drawn once the answer is in, never a placeholder while a file is on its way; a scene
// change waits for them a while.
#include <map>
#include <vector>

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
  bool start(unsigned ticket, const std::string& name) override {
    if (refuses) return false;
    tickets[name] = ticket;
    return true;
  }
};

std::vector<unsigned char> solid(int w, int h, Rgba c) {
  std::vector<unsigned char> px;
  for (int i = 0; i < w * h; ++i) {
    px.insert(px.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                         static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.a)});
  }
  return px;
}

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

  const std::vector<unsigned char> red = solid(30, 20, kRed);
  textures().decodedOutside(decoder_.tickets.at("later.png"), 30, 20, red.data());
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
  const std::vector<unsigned char> blue = solid(10, 10, kBlue);
  textures().decodedOutside(decoder_.tickets.at("early.png"), 10, 10, blue.data());
  EXPECT_EQ(drawnPixels("early.png", c.onDisk ? kGreen : kBlue), 100);
  EXPECT_FALSE(t->placeholder);
  EXPECT_TRUE(log_.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DrawnEarly,
                         ::testing::Values(Early{"readableHere", true, kGreen},
                                           Early{"notThereYet", false, kBlack}),
                         [](const auto& info) { return std::string(info.param.label); });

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
