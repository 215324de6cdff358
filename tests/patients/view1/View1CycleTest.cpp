// The step cycle: arming, picking, releasing, re-arming, the hit-test order and bad input.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "helpers/ScreenHelpers.h"
#include "tests/patients/harness/Steps.h"

using fw::Vec2;
using namespace patienttest;
using patient::Role;

TEST(View1Cycle, FirstTapOpensTheCloseUpAndArmsThePlucker) {
  Game g;
  View1* v = g.view();
  g.wait(0.7);
  // Drains the start-up sounds, so the exact comparison below sees only what the tap played.
  g.sounds();
  g.tap({383, 566});
  EXPECT_EQ(g.sounds(), std::vector<std::string>{"effect ToolTapSFX.mp3 loop=0 id=1"});
  EXPECT_EQ(v->nodes().overviewPatient->getOpacity(), kMarkedUsed);
  EXPECT_TRUE(stateOf(*v, "toolBusy"));
  EXPECT_FALSE(v->nodes().overviewLayer->isVisible());
  EXPECT_TRUE(v->nodes().mouthLayer->isVisible());
  EXPECT_EQ(g.hint(), nullptr);
  EXPECT_EQ(stateOf(*v, "step"), 1);
  g.wait(0.7);
  for (int i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(v->nodes().trayIcons[i]->getScale(), i < 3 ? 1 : 0) << i;
  EXPECT_EQ(v->nodes().spikeTray->getPosition(), (Vec2{615, 247}));
  // The 0.7 s already waited is 42 frames, and 42 more make up the 1.4 s. A change to the wait
  // above shifts this number.
  EXPECT_EQ(framesUntilArmed(g), 42);  // 1.4 s after the tap
  EXPECT_EQ(v->nodes().trayIcons[0]->getOpacity(), kMarkedReady);
  // The drag hint: from icon 1 through the first spike to the dish, a second each way.
  ASSERT_NE(g.hint(), nullptr);
  // The longer leg, (183, 33) to (347, 322), is about 332 units in 60 frames, or 5.5 a frame, so a
  // tolerance of 6 forgives one frame of drift and hardly more.
  auto near = [&](Vec2 p) {
    return (g.hint()->getPosition() - p).length() < 6;
  };  // one frame of travel
  g.frames(1);
  EXPECT_TRUE(near({183, 33}));
  g.frames(59);
  EXPECT_TRUE(near({347, 322}));
  g.frames(60);
  EXPECT_TRUE(near({615, 247}));
}

TEST(View1Cycle, PickingAndLettingGoSendsTheToolBackAndRearms) {
  Game g;
  ASSERT_TRUE(playTo(g, 3));
  View1* v = g.view();
  fw::Sprite* icon = v->nodes().trayIcons[1];
  fw::Sprite* brush = v->nodes().handTools[1];
  const Vec2 iconAt = icon->getPosition();
  g.sounds();
  // The press alone swaps icon for tool: the icon is marked used and hidden, and the brush appears
  // where the icon stood, before any frame passes.
  g.down(iconAt);
  const auto heard = g.sounds();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].rfind("effect ToolTapSFX.mp3 loop=0", 0), 0u);
  EXPECT_EQ(icon->getOpacity(), kMarkedUsed);
  EXPECT_FALSE(icon->isVisible());
  EXPECT_EQ(brush->getPosition(), iconAt);
  EXPECT_TRUE(inHand(*v, 1));
  EXPECT_EQ(g.hint(), nullptr);
  // Lifting clears the hand flag at once, but the icon comes back only as frames pass. No stain
  // was touched, so the step stays at 3.
  g.up(iconAt);
  EXPECT_FALSE(inHand(*v, 1));
  EXPECT_EQ(stateOf(*v, "step"), 3);
  g.wait(0.5);
  // This far-off point is where the brush is parked when it is not in use. The icon is visible
  // again by now but still marked used, so it can't be picked yet.
  EXPECT_EQ(brush->getPosition(), (Vec2{1000000, 1000000}));
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->getOpacity(), kMarkedUsed);
  // The 0.5 s waited is 30 frames; 12 more make 42, which is 0.7 s.
  EXPECT_EQ(framesUntilArmed(g), 12);  // 0.7 s after the lift
  EXPECT_EQ(icon->getOpacity(), kMarkedReady);
  ASSERT_NE(g.hint(), nullptr);
  // Picked again, the same tool comes back into the hand.
  g.frames(1);
  g.down(iconAt);
  EXPECT_TRUE(inHand(*v, 1));
  g.up(iconAt);
}

TEST(View1Cycle, AnIconShownButNotArmedDoesNotReact) {
  Game g;
  ASSERT_TRUE(playTo(g, 1));
  View1* v = g.view();
  g.tap(v->nodes().trayIcons[1]->getPosition());  // the toothbrush: shown, not armed
  EXPECT_FALSE(anyInHand(*v));
  EXPECT_EQ(v->nodes().trayIcons[1]->getOpacity(), 255);
  EXPECT_TRUE(v->nodes().trayIcons[1]->isVisible());
  // The armed icon while busy does nothing either.
  setState(*v, "toolBusy", true);
  // The icon keeps its ready marker here, so toolBusy alone has to be what turns the touch away.
  g.tap(v->nodes().trayIcons[0]->getPosition());
  EXPECT_FALSE(anyInHand(*v));
  EXPECT_EQ(v->nodes().trayIcons[0]->getOpacity(), kMarkedReady);
}

namespace {

using NodeOf = std::function<fw::Node*(View1&)>;

// One pair to lay on top of each other: `a` must win over `b`. The nodes are looked up through
// functions because each case starts its own game, after the table is built.
struct Order {
  const char* first;
  NodeOf a;
  const char* second;
  NodeOf b;
};

// Counts from 1, as the case names do: icon 12 is trayIcons[11].
fw::Node* icon(View1& v, int n) {
  return v.nodes().trayIcons[static_cast<std::size_t>(n - 1)];
}

}  // namespace

// Two ready nodes under one finger: the one tested first takes the touch.
TEST(View1Cycle, TouchDownTestsInItsOrder) {
  // Neighbouring pairs share a node where they can, so the order chains: patient before icon 1,
  // icon 1 before plucker and plucker before icon 2 together put the patient before icon 2.
  const Order cases[] = {
      {"patient", [](View1& v) { return v.nodes().overviewPatient; }, "icon 1",
       [](View1& v) { return icon(v, 1); }},
      {"icon 1", [](View1& v) { return icon(v, 1); }, "plucker",
       [](View1& v) { return v.nodes().handTools[0]; }},
      {"plucker", [](View1& v) { return v.nodes().handTools[0]; }, "icon 2",
       [](View1& v) { return icon(v, 2); }},
      {"icon 8", [](View1& v) { return icon(v, 8); }, "pipe",
       [](View1& v) { return v.nodes().handTools[8]; }},
      {"pipe", [](View1& v) { return v.nodes().handTools[8]; }, "icon 9",
       [](View1& v) { return icon(v, 9); }},
      {"icon 12", [](View1& v) { return icon(v, 12); }, "popup icon 1",
       [](View1& v) { return v.nodes().popupIcons[0]; }},
      {"popup icon 4", [](View1& v) { return v.nodes().popupIcons[3]; }, "germ",
       [](View1& v) { return v.nodes().germs[0]; }},
  };
  for (const Order& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " before " + c.second);
    Game g;
    ASSERT_TRUE(playTo(g, 1));
    View1* v = g.view();
    fw::Sprite* armed = v->nodes().trayIcons[0];
    // Takes the ready marker off the icon that step 1 armed, leaving only the pair under test
    // marked. When icon 1 is in the pair, the loop below marks it again.
    armed->setOpacity(255);
    const Vec2 p{384, 500};
    // Both nodes get everything a touch needs, whatever the step has done with them. Scale matters
    // too: at this step the icons after the third stand at scale 0.
    for (fw::Node* n : {c.a(*v), c.b(*v)}) {
      n->setPosition(p);
      n->setScale(1);
      n->setOpacity(kMarkedReady);
    }
    g.down(p);
    // The winner is marked used and the loser keeps its ready marker, which shows that one press
    // reaches one node and does not fall through.
    EXPECT_EQ(c.a(*v)->getOpacity(), kMarkedUsed);
    EXPECT_EQ(c.b(*v)->getOpacity(), kMarkedReady);
    g.up(p);
  }
}

// Icon 1 is laid over the settings button and both are touched twice. The first tap opens the menu
// and sets hudLock; only because of that lock does the second touch reach the icon, so the two
// can't be swapped.
TEST(View1Cycle, TheHudComesBeforeTheToolsUnlessItIsLocked) {
  Game g;
  ASSERT_TRUE(playTo(g, 1));
  View1* v = g.view();
  const Vec2 settings = v->nodes().settingsButton->getPosition();
  v->nodes().trayIcons[0]->setPosition(settings);
  g.tap(settings);
  EXPECT_EQ(v->nodes().settingsButton->getOpacity(), kMarkedReady);  // the menu opened
  EXPECT_EQ(v->nodes().trayIcons[0]->getOpacity(), kMarkedReady);
  EXPECT_TRUE(stateOf(*v, "hudLock"));
  // Locked: the same touch goes on to the tools.
  g.down(settings);
  EXPECT_EQ(v->nodes().trayIcons[0]->getOpacity(), kMarkedUsed);
  EXPECT_TRUE(inHand(*v, 0));
  EXPECT_EQ(v->nodes().settingsButton->getOpacity(), kMarkedReady);
  g.up(settings);
}

TEST(View1Cycle, ATouchTakenAwayLetsGoOfTheTool) {
  Game g;
  ASSERT_TRUE(playTo(g, 3));
  View1* v = g.view();
  const auto& brush = row(Role::Toothbrush);
  g.down(v->nodes().trayIcons[1]->getPosition());
  tipTo(g, brush, v->nodes().toothStains[0]->getPosition());
  EXPECT_EQ(stateOf(*v, "loopPlaying"), 1);
  // Clears the log after the brushing loop has started, so the single stop line counted below can
  // only come from losing the touch.
  g.sounds();
  // Switching input off in mid-touch stands in for the system taking the touch away: no up() is
  // sent, yet the tool, the loop sound and the foam must all go.
  g.runner().engine().director().setInputEnabled(false);
  EXPECT_FALSE(anyInHand(*v));
  EXPECT_EQ(stateOf(*v, "loopPlaying"), 0);
  EXPECT_EQ(countLines(g.sounds(), "stop "), 1);
  EXPECT_FALSE(v->nodes().brushFoam->isVisible());
  g.runner().engine().director().setInputEnabled(true);
  // Letting go by hand re-arms after 0.7 s, or 42 frames; here a lower bound of 40 is enough to
  // show that the wait was not skipped.
  EXPECT_GE(framesUntilArmed(g), 40);
  EXPECT_EQ(stateOf(*v, "step"), 3);
  EXPECT_EQ(v->nodes().toothStains[0]->getOpacity(), kMarkedUsed);  // the work done stays done
}

TEST(View1Cycle, ThePluckerLetGoFarAwayStaysWithinReach) {
  Game g;
  ASSERT_TRUE(playTo(g, 1));
  View1* v = g.view();
  const auto& plucker = row(Role::Plucker);
  g.down(v->nodes().trayIcons[0]->getPosition());
  // One move that puts the tip on the spike is enough to grip it, without a frame passing.
  tipTo(g, plucker, v->nodes().spikes[0]->getPosition());
  ASSERT_EQ(stateOf(*v, "holdingSpike"), 1);
  g.move({-3000, 5000});
  g.up({-3000, 5000});
  // Each coordinate is clamped to the 768 by 1024 frame on its own: x goes from -3000 to 0 and y
  // from 5000 to 1024. Without that the tool, which is armed where it lies, would be out of the
  // finger's reach.
  EXPECT_EQ(v->nodes().handTools[0]->getPosition(), (Vec2{0, 1024}));
  EXPECT_EQ(framesUntilArmed(g), 18);  // 0.3 s
  // Released with a spike, the plucker has a step of its own, 2, and the marker is on the tool
  // itself and not on its tray icon.
  EXPECT_EQ(stateOf(*v, "step"), 2);
  EXPECT_EQ(v->nodes().handTools[0]->getOpacity(), kMarkedReady);
  // A few units inside the corner, still on the plucker lying there; the spike must still be held
  // after the new grip.
  g.down({2, 1020});
  EXPECT_TRUE(inHand(*v, 0));
  EXPECT_EQ(stateOf(*v, "holdingSpike"), 1);
  g.up({2, 1020});
}

// Touches anywhere and at any moment: the cycle holds, one tool at most is in the hand, and a
// steady hand can still finish the treatment afterwards.
TEST(View1Cycle, RandomTouchesNeverBreakTheCycle) {
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    Game g(seed);
    std::mt19937_64 rng(seed);
    auto any = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Of ten equal draws, 0 goes far outside, 1 to 3 aim at the armed node (or the first germ when
    // there is none), 4 hits the settings button and 5 to 9 fall anywhere on the screen.
    auto point = [&]() -> Vec2 {
      // Mostly on the screen, sometimes far outside it, sometimes on what is ready now.
      const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
      if (kind == 0) return {any(-3000, 3000), any(-3000, 3000)};
      if (kind <= 3 && g.view()) {
        if (const fw::Node* n = g.view()->armedNode()) return n->getPosition();
        return g.view()->nodes().germs[0]->getPosition();
      }
      if (kind == 4) return {65, 970};  // the settings button
      return {any(0, 768), any(0, 1024)};
    };
    // Anywhere but the buttons that leave the scene.
    auto junk = [&]() -> Vec2 {
      for (;;) {
        const Vec2 p = point();
        const View1* v = g.view();
        bool leaves = false;
        for (const fw::Sprite* b :
             {v->nodes().homeButton, v->nodes().replayButton, v->nodes().nextButton}) {
          leaves = leaves || b->getBoundingBox().containsPoint(p);
        }
        if (!leaves) return p;
      }
    };
    int worst = 0;
    Bot steady(g, seed);
    steady.earlyLiftChance = 0;
    // Part of the treatment is played properly, with junk in between.
    for (int round = 0; round < 12; ++round) {
      const int target = std::min(19, round + 1);
      // Round 0 asks for step 1 and round 11 for step 12. The result is ignored on purpose: 20
      // cycles may not be enough after the junk, and the next round carries on from there.
      steady.playUntil([&] { return stateOf(*g.view(), "step") >= target; }, 20);
      for (int i = 0; i < 25; ++i) {
        g.down(junk());
        const int moves = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int m = 0; m < moves; ++m) {
          g.move(junk());
          // A frame passes only on every third move, so several moves land within one frame; 40
          // moves take 14 frames.
          if (m % 3 == 0) g.frames(1);
          worst = std::max(worst, flagCount(*g.view()));
        }
        g.up(junk());
        g.frames(std::uniform_int_distribution<int>(0, 40)(rng));
        worst = std::max(worst, flagCount(*g.view()));
      }
      ASSERT_EQ(g.sceneName(), "View1");
    }
    EXPECT_LE(worst, 1);
    // A fresh bot with its own seed starts from whatever state the junk left behind, so passing
    // means that no touch above led to a dead end.
    Bot finisher(g, seed + 1);
    finisher.earlyLiftChance = 0;
    EXPECT_TRUE(finisher.playToEnd())
        << finisher.problem() << " at step " << stateOf(*g.view(), "step");
  }
}
