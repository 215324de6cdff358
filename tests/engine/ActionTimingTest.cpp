// The timing rule: an action that starts at T with duration d ends in the first frame whose
// time is >= T + d, and leftover time carries into what follows, so long timelines do not drift.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

class ActionTiming : public EngineTest {};

// A pulse is two scalings of 0.3 s, 18 frames each. The checks look at the end of the shrinking
// half, one frame before the end, and the end itself, so an error of a single frame after 10000
// rounds is caught.
TEST_F(ActionTiming, TenThousandScalePulsesEndExactlyAtTheirTotalLength) {
  Node* n = addNode();
  n->runAction(repeat(sequence(scaleTo(0.3, 0.8f), scaleTo(0.3, 1.0f)), 10000));

  // 10000 x 0.6 s = 6000 s = 360000 frames. Half a pulse before the end the node must sit
  // exactly on 0.8: any drift would show as an in-between scale here.
  frames(360000 - 18);
  EXPECT_EQ(n->getScale(), 0.8f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // This stops at frame 359999, one short of the end, where the scale must still be on its way
  // from 0.8 to 1.
  frames(17);
  EXPECT_GT(n->getScale(), 0.8f);
  EXPECT_LT(n->getScale(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(director().getFrameCount(), 360000u);
  EXPECT_EQ(n->getScale(), 1.0f);
  EXPECT_EQ(n->getScaleY(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, TenThousandHintPassesKeepTheirRhythm) {
  // The hand-pointer hint: appear at the tray, slide to the target, vanish, pause; 1.5 s a pass.
  Node* hand = addNode();
  const Vec2 from{100, 80}, to{400, 600};
  hand->runAction(
      repeat(sequence(place(from), show(), moveTo(1.0, to), hide(), delayTime(0.5)), 10000));

  // A pass is 1.0 s of slide and 0.5 s of pause, 90 frames; the instant actions add none.
  const int total = 10000 * 90;
  // Last pass: the slide ends 0.5 s before the end, the hide comes in the same frame.
  frames(total - 31);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_LT(hand->getPositionX(), to.x);
  frames(1);
  EXPECT_FALSE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), to);
  // The pause takes the last 30 frames. After 29 of them the action must still be running, and the
  // next frame removes it.
  frames(29);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(director().getFrameCount(), static_cast<unsigned long long>(total));
}

// Splits of the 5.5 s walk to the door; the call-back must come in frame 330 for each.
struct WalkCase {
  const char* name;
  std::vector<double> legs;
};

class WalkTimeline : public EngineTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTimeline, CallbackFiresInFrame330) {
  Node* n = addNode();
  std::vector<ActionPtr> parts;
  float x = 0;
  // Each leg moves 10 further, so the final x also proves that no leg was skipped: 550 legs must
  // end at 5500.
  for (double leg : GetParam().legs) {
    x += 10;
    parts.push_back(moveTo(leg, {x, 0}));
  }
  unsigned long long firedAt = 0;
  int calls = 0;
  parts.push_back(callFunc([&] {
    firedAt = director().getFrameCount();
    ++calls;
  }));
  n->runAction(sequence(std::move(parts)));
  // Running well past frame 330 lets a late or repeated call show up in firedAt and calls.
  frames(400);
  EXPECT_EQ(firedAt, 330u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->getPositionX(), x);
}

std::vector<WalkCase> walkCases() {
  return {
      {"OneLeg", {5.5}},
      {"DelayThenWalk", {0.5, 5.0}},
      {"DelayWalkDoor", {0.5, 4.0, 1.0}},
      // 0.33 s ends inside frame 20; without carrying the rest of that frame it would be 331.
      {"OffFrameSplit", {0.33, 5.17}},
      {"ManyShortLegs", std::vector<double>(550, 0.01)},
      {"ZeroLengthLegs", {0.0, 5.5, 0.0}},
  };
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkTimeline, ::testing::ValuesIn(walkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTiming, DelayMoveCallbackWalkFiresInFrame330) {
  Node* n = addNode();
  unsigned long long firedAt = 0;
  n->runAction(sequence(delayTime(0.5), moveTo(5.0, {1730, 435}),
                        callFunc([&] { firedAt = director().getFrameCount(); })));
  frames(329);
  EXPECT_EQ(firedAt, 0u);
  EXPECT_LT(n->getPositionX(), 1730);
  frames(1);
  EXPECT_EQ(firedAt, 330u);
  EXPECT_EQ(n->getPosition(), Vec2(1730, 435));
}

struct EaseCase {
  const char* name;
  ActionPtr (*ease)(ActionPtr);
  double lowest;   // smallest progress reached (below 0: overshoots backwards first)
  double highest;  // largest progress reached (above 1: overshoots past the target)
  double halfway;  // progress at t = 0.5
};

// GoogleTest finds PrintTo by the type's namespace and uses it in messages; without it a parameter
// would be printed as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class EaseBack : public EngineTest, public ::testing::WithParamInterface<EaseCase> {};

// Steps through the 60 frames of a one-second move and records the extremes of its progress. The
// curve may leave the range 0 to 1 on the way, but the last frame must set the target itself,
// hence the exact comparison at the end.
TEST_P(EaseBack, OvershootsAsItShouldAndEndsExactlyOnTarget) {
  const EaseCase& c = GetParam();
  Node* n = addNode();
  // A target that float arithmetic does not hit by chance.
  n->setPosition(0.1f, 0);
  const float target = 100.7f;
  n->runAction(c.ease(moveTo(1.0, {target, 0})));
  // Starting at 0 covers the start of the move, which the loop does not sample. For the "Out"
  // curve, which never goes below it, this is the expected lowest value.
  double lo = 0, hi = 0, half = 0;
  for (int f = 1; f <= 60; ++f) {
    frames(1);
    // Turns the position into progress: 0 at the starting x of 0.1, 1 at the target.
    const double p = (n->getPositionX() - 0.1) / (target - 0.1);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
    if (f == 30) half = p;
    // Frame 60 is left out because the action ends and is removed in it.
    if (f < 60) {
      EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "frame " << f;
    }
  }
  EXPECT_EQ(n->getPositionX(), target);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(lo, c.lowest, 0.003);
  EXPECT_NEAR(hi, c.highest, 0.003);
  EXPECT_NEAR(half, c.halfway, 1e-4);
}

// In and Out mirror each other: a dip to -0.1002 matches a peak of 1.1002, and -0.0877 at half
// time matches 1.0877. InOut overshoots at both ends and passes 0.5 in the middle.
INSTANTIATE_TEST_SUITE_P(Kinds, EaseBack,
                         ::testing::Values(EaseCase{"In", easeBackIn, -0.1002, 1.0, -0.0877},
                                           EaseCase{"Out", easeBackOut, 0.0, 1.1002, 1.0877},
                                           EaseCase{"InOut", easeBackInOut, -0.1000, 1.1000, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTiming, EasedScaleToZeroClosesExactly) {
  Node* panel = addNode();
  panel->setScale(1.0f);
  panel->runAction(sequence(easeBackIn(scaleTo(0.5, 0.0f)), fadeIn(0)));
  // Set after runAction, 253 can only become 255 through the fadeIn of length zero, which must run
  // in frame 30 together with the end of the scaling.
  panel->setOpacity(253);
  frames(30);
  EXPECT_EQ(panel->getScale(), 0.0f);
  EXPECT_EQ(panel->getOpacity(), 255);
}

TEST_F(ActionTiming, StartValuesAreTakenWhenAnActionStartsNotWhenItIsBuilt) {
  Node* n = addNode();
  n->setOpacity(0);
  // The move is built before place has put the node at 100. Reading 150 after 30 frames proves
  // that it took its start when its turn came. Likewise the fade from 0 to 200 stands at 100
  // halfway, and the tilt from 0 to 5 at 2.5.
  n->runAction(sequence(place({100, 0}), moveTo(1.0, {200, 0}), fadeTo(0.5, 200),
                        scaleTo(0.5, 2.0f, 3.0f), rotateTo(0.5, -10), rotateTo3D(0.5, {5, 0, 0})));
  frames(30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 150);
  frames(30);
  EXPECT_EQ(n->getPositionX(), 200);
  frames(15);
  EXPECT_EQ(n->getOpacity(), 100);
  frames(15);
  EXPECT_EQ(n->getOpacity(), 200);
  frames(30);
  EXPECT_EQ(n->getScaleX(), 2.0f);
  EXPECT_EQ(n->getScaleY(), 3.0f);
  frames(30);
  EXPECT_EQ(n->getRotation(), -10.0f);
  frames(15);
  EXPECT_FLOAT_EQ(n->getRotation3D().x, 2.5f);
  frames(15);
  EXPECT_EQ(n->getRotation3D(), (Vec3{5, 0, 0}));
}

TEST_F(ActionTiming, InstantActionsCompleteInTheFrameTheyAreReached) {
  Node* n = addNode();
  n->setOpacity(10);
  int calls = 0;
  // The delay of 0.1 s ends in frame 6, and all that follows has no length, so it runs in order
  // within that frame. The last change of each kind wins: shown, with opacity 254.
  n->runAction(sequence(delayTime(0.1), hide(), fadeIn(0), callFunc([&] { ++calls; }), fadeOut(0),
                        show(), fadeTo(0, 254)));
  frames(5);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(calls, 0);
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->getOpacity(), 254);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SpawnEndsWithItsLongestPartAndPassesOnTheRest) {
  Node* n = addNode();
  unsigned long long firedAt = 0;
  // The fade of 0.33 s is 19.8 frames and ends inside frame 20, though the move is done in frame
  // 12 and the callback at once. The 10.2 frames of delay then end in frame 30; counted from the
  // end of frame 20 they would need until 31.
  n->runAction(sequence(spawn(moveTo(0.2, {50, 0}), fadeOut(0.33), callFunc([] {})),
                        delayTime(0.17), callFunc([&] { firedAt = director().getFrameCount(); })));
  frames(12);
  EXPECT_EQ(n->getPositionX(), 50);
  EXPECT_GT(n->getOpacity(), 0);
  frames(8);
  EXPECT_EQ(n->getOpacity(), 0);
  frames(20);
  // 0.33 + 0.17 = 0.5 s: the spawn's leftover carried into the delay.
  EXPECT_EQ(firedAt, 30u);
}

TEST_F(ActionTiming, RepeatForeverRestartsItsAction) {
  // The germ wobble: -10 degrees in 0.5 s, +10 in 0.6 s, for ever.
  Node* germ = addNode();
  germ->runAction(repeatForever(sequence(rotateTo(0.5, -10), rotateTo(0.6, 10))));
  frames(30);
  EXPECT_EQ(germ->getRotation(), -10.0f);
  frames(36);
  EXPECT_EQ(germ->getRotation(), 10.0f);
  // A round is 30 + 36 = 66 frames, so this ends exactly with round 100. One frame of drift would
  // leave the rotation short of 10.
  frames(66 * 99);
  EXPECT_EQ(germ->getRotation(), 10.0f);
  EXPECT_EQ(germ->getNumberOfRunningActions(), 1u);
  frames(30);
  EXPECT_EQ(germ->getRotation(), -10.0f);
}

// A body that takes no time would never use up a frame's time, so the rule is one round per frame;
// otherwise the loop could not end.
TEST_F(ActionTiming, ZeroLengthRepeatForeverRunsOncePerFrame) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(repeatForever(sequence(callFunc([&] { ++calls; }), show())));
  frames(10);
  EXPECT_EQ(calls, 10);
}

TEST_F(ActionTiming, RepeatCountsAndZeroTimesDoesNothing) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(repeat(sequence(delayTime(0.1), callFunc([&] { ++calls; })), 3));
  Node* m = addNode();
  int never = 0;
  m->runAction(repeat(callFunc([&] { ++never; }), 0));
  // Three rounds need 18 frames. The remaining 42 would bring more calls if the count were not
  // kept.
  frames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(never, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, EaseOfANonIntervalActionPassesThrough) {
  Node* n = addNode();
  int calls = 0;
  // Easing is given a sequence instead of a single move. The move must still end at 10 in frame
  // 30, and the callback must come exactly once.
  n->runAction(easeBackOut(sequence(moveTo(0.5, {10, 0}), callFunc([&] { ++calls; }))));
  frames(30);
  EXPECT_EQ(n->getPositionX(), 10);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionTiming, AnimateShowsEachPictureForItsDelay) {
  auto s = Sprite::create("frame0.png");
  Sprite* sprite = scene_->addChild(s);
  sprite->runAction(animate({"a.png", "b.png", "c.png"}, 0.1, 2));
  // Picture i shows from i * 0.1 s (frame 6 i) until the next one takes over.
  const char* expected[] = {"a.png", "b.png", "c.png", "a.png", "b.png", "c.png"};
  // Advances to an absolute frame number, which must not lie behind the current one.
  const auto frameTo = [&](unsigned long long f) {
    frames(static_cast<int>(f - director().getFrameCount()));
  };
  for (int shown = 0; shown < 6; ++shown) {
    // The first picture is checked from frame 1, since the animation has not run before any frame
    // has passed.
    frameTo(std::max(1, 6 * shown));
    EXPECT_EQ(sprite->pictureName(), expected[shown]) << "start of picture " << shown;
    frameTo(6 * shown + 5);
    EXPECT_EQ(sprite->pictureName(), expected[shown]) << "end of picture " << shown;
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  }
  frames(1);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(sprite->pictureName(), "c.png");

  sprite->runAction(animate({"x.png", "y.png"}, 0.5, -1));
  // -1 repeats without end. A round is 60 frames, so after 100 rounds and 29 frames the first
  // picture is in its last frame.
  frames(60 * 100 + 29);
  EXPECT_EQ(sprite->pictureName(), "x.png");
  frames(1);
  EXPECT_EQ(sprite->pictureName(), "y.png");
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST(ActionDescribe, NamesTheActionForTheDriver) {
  EXPECT_EQ(moveTo(0.5, {1, 2})->describe(), "MoveTo(0.5)");
  EXPECT_EQ(sequence(delayTime(1), callFunc([] {}))->describe(), "Sequence(1)");
  EXPECT_EQ(easeBackOut(scaleTo(0.5, 1.0f))->describe(), "EaseBackOut(ScaleTo(0.5))");
  // Even a body of no length makes an endless repeat infinitely long.
  EXPECT_EQ(repeatForever(hide())->duration(), std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(repeat(sequence(scaleTo(0.3, 0.8f), scaleTo(0.3, 1.0f)), 10000)->duration(),
                   6000.0);
}

}  // namespace
}  // namespace fw::engine_test
