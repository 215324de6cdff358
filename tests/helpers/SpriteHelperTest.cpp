/*
 * Checks the sprite helper SH in a headless engine: building sprites, the tap and drag hints,
 * clearing them, and the sparkle with its sounds. The fixture starts only the engine, with a fixed
 * seed, and runs a scene with one empty layer for the tests to hang things on. Time moves when a
 * test calls frames() or wait(), at 60 frames a second, so the animation checks count frames from
 * the making of a hint.
 */
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "tests/harness/GameRun.h"

namespace {

using Lines = std::vector<std::string>;

// One running scene with an unsqueezed layer to hang things on.
class Helper : public GameRun {
 protected:
  // The base set-up makes the harness that engineOnly() uses, so it comes first. Seed 5 must match
  // the reference generator of the sparkle test.
  void SetUp() override {
    GameRun::SetUp();
    engineOnly({768, 1024}, 5);
    auto scene = fw::Scene::create();
    layer = scene->addChild(fw::Layer::create());
    director().runWithScene(scene);
  }
  void expectAt(const fw::Node* n, fw::Vec2 p) {
    EXPECT_NEAR(n->getPositionX(), p.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), p.y, 1e-3);
  }
  // Not owned here: the running scene holds it.
  fw::Layer* layer = nullptr;
};

// Where a drag hint waits out its delay, far outside the 768 by 1024 frame.
constexpr fw::Vec2 kParked{1000000, 1000000};

TEST_F(Helper, GetSpriteBuildsScalesPlacesAndAdds) {
  fw::Sprite* empty = SH.GetSprite(layer);
  EXPECT_EQ(empty->getParent(), layer);
  EXPECT_EQ(empty->pictureName(), "");
  EXPECT_EQ(empty->getContentSize(), (fw::Size{0, 0}));
  EXPECT_EQ(empty->getLocalZOrder(), 0);

  fw::Sprite* s = SH.GetSprite(layer, 0.5f, "Loading_Logo.png", {10, 20});
  EXPECT_EQ(s->getParent(), layer);
  EXPECT_EQ(s->pictureName(), "Loading_Logo.png");
  EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);
  expectAt(s, {10, 20});
  EXPECT_EQ(s->getLocalZOrder(), 0);
  EXPECT_EQ(s->getAnchorPoint(), (fw::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s->getOpacity(), 255);
  EXPECT_TRUE(s->isVisible());

  // Popups start this way: invisible by scale until something scales them up.
  fw::Sprite* popup = SH.GetSprite(layer, 0.0f, "QPop_Back.png", {384, 512}, 10);
  EXPECT_EQ(popup->getLocalZOrder(), 10);
  EXPECT_FLOAT_EQ(popup->getScaleX(), 0.0f);
  // Scale 0 collapses the box whatever the size of the picture.
  EXPECT_EQ(popup->getBoundingBox().size, (fw::Size{0, 0}));
}

TEST_F(Helper, MissingPictureGivesThePlaceholder) {
  fw::Sprite* s = SH.GetSprite(layer, 1.0f, "NoSuchPicture.png", {1, 2});
  EXPECT_EQ(s->getContentSize(), (fw::Size{64, 64}));
  runner().frames(2);
}

TEST_F(Helper, GetMidIsHalfTheContentSize) {
  // Never joins the scene, as GetMid needs only the size.
  auto n = fw::Node::create();
  n->setContentSize({200, 100});
  EXPECT_EQ(SH.GetMid(n.get()), (fw::Vec2{100, 50}));
}

// What tap and drag hints share. The clearing test finds hints by tag 101.
void expectHintSprite(const fw::Node* hint, const fw::Node* parent) {
  EXPECT_EQ(hint->getParent(), parent);
  EXPECT_EQ(hint->pictureName(), "handPointer.png");
  EXPECT_EQ(hint->getAnchorPoint(), (fw::Vec2{0.1f, 0.9f}));
  EXPECT_EQ(hint->getLocalZOrder(), 100);
  EXPECT_EQ(hint->getTag(), 101);
}

TEST_F(Helper, TapHintStandsAtItsPointAtOnceAndPulses) {
  fw::Sprite* hint = SH.SetScaleIndication(layer, {200, 300}, 0);
  expectHintSprite(hint, layer);
  expectAt(hint, {200, 300});
  EXPECT_TRUE(hint->isVisible());
  EXPECT_FLOAT_EQ(hint->getScale(), 1.0f);
  // frame -> scale: down to 0.8 in 0.3 s, back up in 0.3 s, again.
  const std::vector<std::pair<int, float>> pulse = {{9, 0.9f},  {18, 0.8f}, {27, 0.9f},
                                                    {36, 1.0f}, {54, 0.8f}, {72, 1.0f}};
  int at = 0;
  for (const auto& [frame, scale] : pulse) {
    // The table counts frames from the start but frames() advances by a number, so each step runs
    // the difference: 9 four times, then 18 twice. Frame 9 is 0.15 s, half of the 0.3 s shrink,
    // hence 0.9.
    runner().frames(frame - at);
    at = frame;
    EXPECT_NEAR(hint->getScaleX(), scale, 1e-4) << "frame " << frame;
    EXPECT_NEAR(hint->getScaleY(), scale, 1e-4) << "frame " << frame;
  }
  expectAt(hint, {200, 300});
}

TEST_F(Helper, TapHintIsVisibleAndStillDuringItsDelay) {
  fw::Sprite* hint = SH.SetScaleIndication(layer, {50, 60}, 1.0f);
  // Stops one frame short of the 1.0 s delay; the 19 below lead to frame 78.
  runner().frames(59);
  EXPECT_FLOAT_EQ(hint->getScale(), 1.0f);
  EXPECT_TRUE(hint->isVisible());
  expectAt(hint, {50, 60});
  runner().frames(19);  // 1.3 s: 0.3 s into the first pulse
  EXPECT_NEAR(hint->getScale(), 0.8f, 1e-4);
}

TEST_F(Helper, DragHintIsParkedDuringItsDelayThenSlidesAndComesBack) {
  const fw::Vec2 a{100, 200};
  const fw::Vec2 b{500, 600};
  fw::Sprite* hint = SH.setMoveIndication(layer, a, b, 2.0f);
  expectHintSprite(hint, layer);
  expectAt(hint, kParked);
  // One frame short of the 120 that make up the 2.0 s delay.
  runner().frames(119);
  expectAt(hint, kParked);
  runner().frames(1);  // 2.0 s
  expectAt(hint, a);
  EXPECT_TRUE(hint->isVisible());
  // The slide takes 1 s, so 30 frames reach the midpoint of (100, 200) and (500, 600).
  runner().frames(30);  // halfway
  expectAt(hint, {300, 400});
  // 31 rather than 30, because the hint is hidden only once the slide has ended.
  runner().frames(31);  // just past the end of the slide
  expectAt(hint, b);
  EXPECT_FALSE(hint->isVisible());
  runner().frames(11);  // 0.2 s after the slide: the next round
  expectAt(hint, a);
  EXPECT_TRUE(hint->isVisible());
}

TEST_F(Helper, DragHintThroughAMiddlePointTakesTwoSlides) {
  const fw::Vec2 a{100, 100};
  const fw::Vec2 via{400, 100};
  const fw::Vec2 b{400, 700};
  fw::Sprite* hint = SH.setMoveIndication(layer, a, via, b, 0.0f);
  runner().frames(1);
  EXPECT_TRUE(hint->isVisible());
  runner().frames(59);  // 1.0 s
  expectAt(hint, via);
  // Half of the second 1 s slide: y goes from 100 to 700, so it stands at 400.
  runner().frames(30);
  expectAt(hint, {400, 400});
  runner().frames(31);
  expectAt(hint, b);
  EXPECT_FALSE(hint->isVisible());
  // Frame 132: two slides of 1 s and the 0.2 s hidden pause.
  runner().frames(11);  // 2.2 s: one cycle
  expectAt(hint, a);
  EXPECT_TRUE(hint->isVisible());
}

TEST_F(Helper, ClearIndicationRemovesOneHintAtATime) {
  fw::Sprite* first = SH.SetScaleIndication(layer, {10, 10}, 0);
  fw::Sprite* second = SH.setMoveIndication(layer, {1, 1}, {2, 2}, 0);
  // A plain sprite beside the hints, which clearing must leave alone: the child count goes 3, 2, 1
  // and stays at 1.
  SH.GetSprite(layer, 1.0f, "Loading_BG.png", {0, 0});
  ASSERT_EQ(layer->getChildren().size(), 3u);

  SH.ClearIndication(layer);
  EXPECT_EQ(layer->getChildren().size(), 2u);
  EXPECT_EQ(first->getNumberOfRunningActions(), 0u);  // kept alive until the frame ends
  EXPECT_EQ(layer->getChildByTag(101), second);
  EXPECT_EQ(second->getNumberOfRunningActions(), 1u);

  SH.ClearIndication(layer);
  EXPECT_EQ(layer->getChildByTag(101), nullptr);
  EXPECT_EQ(layer->getChildren().size(), 1u);
  // Nothing left to clear: nothing changes.
  SH.ClearIndication(layer);
  EXPECT_EQ(layer->getChildren().size(), 1u);
  runner().frames(2);
}

TEST_F(Helper, SparkleBurstsWithAChimeAndAPraiseDrawnFromTheSharedGenerator) {
  // The same draws the game's generator (seed 5) makes.
  fw::Random reference(5);
  // The order must follow the calls below: the chime is drawn first, then the praise, and the
  // praise only when the flag is true. The second call passes false, so it has no voice draw here;
  // one more would shift chime3 and voice3.
  const int chime1 = reference.randInt(1, 2);
  const int voice1 = reference.randInt(1, 6);
  const int chime2 = reference.randInt(1, 2);
  const int chime3 = reference.randInt(1, 2);
  const int voice3 = reference.randInt(1, 6);

  // Empties the list, so that the comparisons below see only the sparkles' own sounds.
  runner().takeSounds();
  fw::ParticleSystem* one = SH.PlayParticleComp(layer, {300, 400}, true);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->getParent(), layer);
  EXPECT_EQ(one->getLocalZOrder(), 100);
  EXPECT_EQ(one->fileName(), "CompToolPar.plist");
  expectAt(one, {300, 400});
  EXPECT_EQ(runner().takeSounds(),
            (Lines{"effect PSnd" + std::to_string(chime1) + ".mp3 loop=0 id=1",
                   "effect ExpVacNo" + std::to_string(voice1) + ".mp3 loop=0 id=2"}));

  // The particles draw from their own generator: the game's draws go on unchanged.
  runner().frames(60);
  fw::ParticleSystem* two = SH.PlayParticleComp(layer, {10, 20}, false);
  EXPECT_EQ(runner().takeSounds(),
            (Lines{"effect PSnd" + std::to_string(chime2) + ".mp3 loop=0 id=3"}));
  fw::ParticleSystem* three = SH.PlayParticleComp(layer, {10, 20}, true);
  EXPECT_EQ(runner().takeSounds(),
            (Lines{"effect PSnd" + std::to_string(chime3) + ".mp3 loop=0 id=4",
                   "effect ExpVacNo" + std::to_string(voice3) + ".mp3 loop=0 id=5"}));

  // Each call is a sparkle of its own, and none is removed.
  EXPECT_NE(one, two);
  EXPECT_NE(two, three);
  runner().wait(10.0);
  EXPECT_EQ(one->getParent(), layer);
  EXPECT_EQ(layer->getChildren().size(), 3u);
}

}  // namespace
