// Every tool of the treatment in its turn: its finish, the next step, the delay, the pages.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "tests/patients/harness/Steps.h"

using fw::Vec2;
using namespace patienttest;
using patient::Kind;
using patient::Role;

namespace {

// Does the armed tool's job with a steady hand and returns right after the touch that
// finishes it (no frame has passed since). Returns false when it could not.
bool doJob(Game& g, Role role) {
  View1& v = *g.view();
  const patient::ToolRow& t = row(role);
  // Tap tools are never carried. Either the tool itself is tapped or its targets are, one after
  // another.
  if (t.kind == Kind::Tap) {
    if (t.tappedItself) {
      g.tap(v.handOf(t)->getPosition());
      // The step follows only after the tool's own sequence, so the used marker is the sign that
      // the tap was accepted.
      return v.handOf(t)->getOpacity() == kMarkedUsed;
    }
    const std::vector<fw::Node*> targets = v.nodesOf(t.targets);
    for (std::size_t k = 0; k < targets.size(); ++k) {
      // Every tap on a target makes the scene busy until it is armed again. The caller has armed
      // it for the first tap, so only the later ones wait.
      if (k > 0 && framesUntilArmed(g) < 0) return false;
      g.tap(targets[k]->getPosition());
    }
    return stateOf(v, "step") == t.next;
  }
  const auto flag = static_cast<std::size_t>(v.flagOf(t));
  // A tool left lying is taken up where it lies.
  fw::Sprite* icon =
      t.lyingStep != 0 && stateOf(v, "step") == t.lyingStep ? v.handOf(t) : v.iconOf(t);
  g.down(icon->getPosition());
  g.frames(1);
  // The tool was not picked up, for instance because it was not armed.
  if (!inHand(v, flag)) return false;
  // One move of the tip; true once the tool has left the hand.
  auto tip = [&](Vec2 p) {
    // The probe is the offset from the finger to the working tip. To bring the tip to p, the
    // finger goes to p - probe.
    g.move(p - t.probe);
    // Returns before running a frame, so that the caller can time what follows from the finishing
    // touch itself.
    if (!inHand(v, flag)) return true;
    g.frames(1);
    return false;
  };
  switch (t.kind) {
    case Kind::PickDrop:
      for (fw::Sprite* spike : v.nodes().spikes) {
        // A picked spike turns invisible, so a job that was partly done before carries on with the
        // remaining ones.
        if (!spike->isVisible()) continue;
        if (tip(spike->getPosition())) return true;
        // Each spike has to be dropped in the dish before the next can be picked, since the tool
        // holds only one.
        if (tip(v.nodes().spikeTray->getPosition())) return true;
      }
      break;
    case Kind::Wipe: {
      const std::vector<fw::Node*> targets = v.nodesOf(t.targets);
      for (fw::Node* target : targets) {
        // A target counts as done once its opacity is 10 or less, so at 11 it still needs a move.
        // The cap of 300 leaves room for the slowest wipe, the healing pad with 245 moves, and
        // ends the loop if nothing changes.
        for (int i = 0; i < 300 && target->getOpacity() > 10; ++i) {
          // Swings one unit to either side, so that each move really changes the finger's place.
          const float s = (i % 2 == 0) ? 1.0f : -1.0f;
          if (tip(target->getPosition() + Vec2{s, 0})) return true;
        }
      }
      break;
    }
    case Kind::Zap:
      // A single touch per target is enough.
      for (fw::Node* target : v.nodesOf(t.targets)) {
        if (tip(target->getPosition())) return true;
      }
      break;
    case Kind::Place:
      for (fw::Node* brown : v.nodesOf(t.targets)) {
        // Opacity 255 means the spot is still unfilled. The filler leaves the hand at the first
        // one, so each call fills a single spot.
        if (brown->getOpacity() == 255 && tip(brown->getPosition())) return true;
      }
      break;
    case Kind::Find:
      // The marker sits on the place to be found, so one move straight to it finishes the search.
      return tip(v.nodes().targetMarker->getPosition());
    case Kind::Tap:
      break;
  }
  // All targets were visited and the tool is still in the hand: the job was not finished.
  return false;
}

// One row of the expected course: the tool, the step it works in, the step it leads to and the two
// times in seconds.
struct Turn {
  Role role;
  int step;
  int next;
  double untilStep;  // from the finishing touch to the next step being written
  double delay;      // from then to the arming
};

// In the order of the treatment.
const Turn kTurns[] = {
    {Role::Plucker, 1, 3, 0, 0.7},
    {Role::Toothbrush, 3, 4, 0, 0.7},
    {Role::PasteTube, 4, 5, 0, 1.5},
    {Role::Drill, 5, 6, 0, 0.7},
    // One touch per spot: the filling takes 2.1 s, then the next spot or the laser.
    {Role::Filler, 6, 6, 2.1, 0.5},
    {Role::Filler, 6, 7, 2.1, 0.5},
    {Role::Laser, 7, 8, 0, 1.3},
    {Role::Germs, 8, 9, 0, 0.5},
    {Role::Swab, 9, 10, 0, 0.7},
    {Role::Spray, 10, 11, 0.5, 0.7},         // armed after its return
    {Role::SuctionPipe, 11, 12, 1.57, 0.5},  // sucking 1.07 s, sliding out 0.5 s
    {Role::CrackSealer, 12, 13, 0.5, 0.7},   // armed after its return
    {Role::Wiper, 13, 14, 0, 0.7},
    {Role::Polisher, 14, 15, 0, 0.7},
    {Role::XrayScanner, 15, 16, 0.5, 1.0},  // the glide onto the bone
    {Role::Injection, 16, 17, 2.5, 0.5},
    {Role::Scalpel, 17, 18, 2.0, 1.0},
    {Role::CottonPad, 18, 19, 0.5, 1.0},
};

// Gives the trace a readable name. There is no default case, so a compiler that warns about
// switches can point out a role that was added and not named here.
const char* roleName(Role r) {
  switch (r) {
    case Role::Plucker:
      return "plucker";
    case Role::Toothbrush:
      return "toothbrush";
    case Role::PasteTube:
      return "paste tube";
    case Role::Drill:
      return "drill";
    case Role::Filler:
      return "filler";
    case Role::Laser:
      return "laser";
    case Role::Germs:
      return "germs";
    case Role::Swab:
      return "swab";
    case Role::Spray:
      return "spray";
    case Role::SuctionPipe:
      return "suction pipe";
    case Role::CrackSealer:
      return "crack sealer";
    case Role::Wiper:
      return "wiper";
    case Role::Polisher:
      return "polisher";
    case Role::XrayScanner:
      return "x-ray scanner";
    case Role::Injection:
      return "injection";
    case Role::Scalpel:
      return "scalpel";
    case Role::CottonPad:
      return "cotton pad";
    case Role::HealingPad:
      return "healing pad";
  }
  // Reached only by a value outside the enum.
  return "?";
}

}  // namespace

// Plays the whole treatment once and checks for each tool when the next step is written and when
// it is armed. The turns depend on each other, so a failed assertion ends the run instead of
// spoiling the rows after it.
TEST(View1Tools, EachToolFinishesIntoItsNextStepAfterItsDelay) {
  Game g;
  ASSERT_TRUE(playTo(g, 1));
  View1& v = *g.view();
  for (const Turn& turn : kTurns) {
    SCOPED_TRACE(roleName(turn.role));
    // The step left by the previous row must be the one this row starts from.
    ASSERT_EQ(stateOf(v, "step"), turn.step);
    ASSERT_TRUE(isArmed(g));
    ASSERT_TRUE(doJob(g, turn.role));
    EXPECT_FALSE(anyInHand(v));
    // The tool has already left the hand, so lifting the finger must not change anything.
    g.up({384, 512});
    if (turn.untilStep == 0) {
      EXPECT_EQ(stateOf(v, "step"), turn.next);
    } else {
      // Written only when the tool's own sequence has run.
      g.frames(framesOf(turn.untilStep) - 2);
      // Two frames before the step is due it must still be the old one. For the filler, 2.1 s are
      // 126 frames, so this looks after 124.
      EXPECT_EQ(stateOf(v, "step"), turn.step);
      EXPECT_FALSE(isArmed(g));
    }
    // Adds the frames already run above, so both kinds of row count from the finishing touch.
    const int toArm =
        framesUntilArmed(g) + (turn.untilStep == 0 ? 0 : framesOf(turn.untilStep) - 2);
    // For the filler 126 + 30 = 156 frames, give or take 2.
    EXPECT_NEAR(toArm, framesOf(turn.untilStep) + framesOf(turn.delay), 2);
    EXPECT_EQ(stateOf(v, "step"), turn.next);
    // The counter goes back to 0 with each new step. Only between the two fillings does step 6
    // follow itself, with one spot already counted.
    EXPECT_EQ(stateOf(v, "progressCount"), turn.role == Role::Filler && turn.next == 6 ? 1 : 0);
  }
  // The healing pad ends it: no step follows, the popup closes and the patient sits there.
  ASSERT_EQ(stateOf(v, "step"), 19);
  ASSERT_TRUE(doJob(g, Role::HealingPad));
  g.up({384, 512});
  const int toEnd = framesUntil(g, [&] { return v.nodes().overviewLayer->isVisible(); });
  // 1.7 s in all, or 102 frames: the pad's return, the pause before the popup closes, and the
  // closing.
  EXPECT_NEAR(toEnd, framesOf(0.5 + 0.7 + 0.5), 1);
  EXPECT_EQ(stateOf(v, "step"), 19);
  EXPECT_FALSE(v.nodes().mouthLayer->isVisible());
}

TEST(View1Tools, TrayPagesTurnWithThePasteTubeTheLaserAndTheSealer) {
  Game g;
  View1& v = *g.view();
  // Numbers the icons from 1, as their pictures do. An icon counts only when it is practically at
  // full size, so one that is still growing or shrinking is left out.
  auto shown = [&] {
    std::vector<int> icons;
    for (int i = 0; i < 12; ++i) {
      if (v.nodes().trayIcons[static_cast<std::size_t>(i)]->getScale() > 0.99f)
        icons.push_back(i + 1);
    }
    return icons;
  };
  ASSERT_TRUE(playTo(g, 1));
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(playTo(g, 4));
  ASSERT_TRUE(doJob(g, Role::PasteTube));
  g.up({0, 0});
  g.wait(0.3);
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));  // the page waits 0.3 s
  // Time for the old icons to shrink and the new ones to grow.
  g.wait(0.5);
  EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6}));
  for (int i : {0, 1, 2})
    EXPECT_FLOAT_EQ(v.nodes().trayIcons[static_cast<std::size_t>(i)]->getScale(), 0);
  ASSERT_TRUE(playTo(g, 8));
  g.wait(0.2);
  EXPECT_EQ(shown(), (std::vector<int>{7, 8, 9}));
  ASSERT_TRUE(playTo(g, 12));
  ASSERT_TRUE(doJob(g, Role::CrackSealer));
  g.up({0, 0});
  // 0.5 s for the return and 0.3 s for the page's own wait. Had the page turned at the finishing
  // touch, the new icons would be showing by now.
  g.wait(0.5 + 0.3);
  EXPECT_EQ(shown(), (std::vector<int>{7, 8, 9}));  // turned only after the sealer's return
  g.wait(0.5);
  EXPECT_EQ(shown(), (std::vector<int>{10, 11, 12}));
}

TEST(View1Tools, PluckerPicksDropsAndFinishesWithTheDishLeaving) {
  Game g;
  ASSERT_TRUE(playTo(g, 1));
  View1& v = *g.view();
  const auto& t = row(Role::Plucker);
  g.down(v.nodes().trayIcons[0]->getPosition());
  // Drops the pick-up sound, so that the next list holds the spike alone.
  g.sounds();
  tipTo(g, t, v.nodes().spikes[0]->getPosition());
  EXPECT_EQ(stateOf(v, "holdingSpike"), 1);
  // The number counts from 1, so spikes[0] is 1 and 0 is left to mean no spike.
  EXPECT_EQ(stateOf(v, "heldSpikeNo"), 1);
  EXPECT_FALSE(v.nodes().spikes[0]->isVisible());
  // The tool changes its picture while it holds a spike and gets the plain one back at the dish.
  EXPECT_EQ(v.nodes().handTools[0]->pictureName(), "V1_UseTool11.png");
  const auto picked = g.sounds();
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].rfind("effect Trel_PluckerSnd.mp3 loop=0", 0), 0u);
  // It cannot hold two.
  tipTo(g, t, v.nodes().spikes[1]->getPosition());
  EXPECT_TRUE(v.nodes().spikes[1]->isVisible());
  EXPECT_EQ(stateOf(v, "heldSpikeNo"), 1);
  tipTo(g, t, v.nodes().spikeTray->getPosition());
  EXPECT_EQ(stateOf(v, "holdingSpike"), 0);
  EXPECT_TRUE(v.nodes().traySpikes[0]->isVisible());
  EXPECT_EQ(v.nodes().handTools[0]->pictureName(), "V1_UseTool1.png");
  // The count goes up at the dish, not when the spike is picked.
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  const auto heard = g.sounds();
  EXPECT_EQ(countLines(heard, "effect Trel_PluckerSnd.mp3 loop=0"), 1);
  EXPECT_EQ(countLines(heard, "effect PSnd"), 1);
  EXPECT_EQ(countLines(heard, "effect ExpVacNo"), 1);

  // Let go holding a spike: it lies where the finger was, step 2 arms it 0.3 s later.
  tipTo(g, t, v.nodes().spikes[1]->getPosition());
  // The finger's place, not the tip's: tipTo() moved it to the spike less the probe.
  const Vec2 lying = v.nodes().spikes[1]->getPosition() - t.probe;
  g.up(lying);
  EXPECT_EQ(v.nodes().handTools[0]->getPosition(), lying);
  EXPECT_EQ(stateOf(v, "step"), 2);
  // 0.3 s at 60 frames a second.
  EXPECT_EQ(framesUntilArmed(g), 18);
  EXPECT_EQ(v.nodes().handTools[0]->getOpacity(), kMarkedReady);
  g.frames(1);
  ASSERT_NE(g.hint(), nullptr);
  // One frame along its way to the dish.
  EXPECT_LT((g.hint()->getPosition() - lying).length(),
            (v.nodes().spikeTray->getPosition() - lying).length() / 60 + 1);
  // In step 2 the tool is taken up where it lies, not from its tray icon.
  g.down(lying);
  EXPECT_EQ(v.nodes().handTools[0]->getOpacity(), kMarkedUsed);
  tipTo(g, t, v.nodes().spikeTray->getPosition());
  EXPECT_EQ(stateOf(v, "progressCount"), 2);
  // Let go empty: back to the tray, step 1.
  g.up({300, 300});
  EXPECT_EQ(stateOf(v, "step"), 1);
  g.wait(0.5);
  // After the 0.5 s return the tool is parked off the screen again.
  EXPECT_EQ(v.nodes().handTools[0]->getPosition(), (Vec2{1000000, 1000000}));
  ASSERT_GE(framesUntilArmed(g), 0);
  // Two spikes are gone already; doJob() skips them because they are invisible.
  ASSERT_TRUE(doJob(g, Role::Plucker));
  EXPECT_EQ(stateOf(v, "step"), 3);
  EXPECT_EQ(stateOf(v, "progressCount"), 0);
  g.up({0, 0});
  g.wait(0.5);
  // The dish has slid out to where it stood when the scene was built.
  EXPECT_EQ(v.nodes().spikeTray->getPosition(), (Vec2{1500, 247}));
  for (fw::Sprite* s : v.nodes().traySpikes) EXPECT_TRUE(s->isVisible());
}

TEST(View1Tools, WipeRuleCountsMoves) {
  Game g;
  ASSERT_TRUE(playTo(g, 3));
  View1& v = *g.view();
  const auto& t = row(Role::Toothbrush);
  // Off the stains the brush only moves: no foam, no sound.
  g.down(v.nodes().trayIcons[1]->getPosition());
  g.sounds();
  // Clear of both stains, so the move may not count as work.
  tipTo(g, t, {384, 200});
  EXPECT_FALSE(v.nodes().brushFoam->isVisible());
  EXPECT_TRUE(g.sounds().empty());

  fw::Sprite* stain = v.nodes().toothStains[0];
  // Each move takes 2 off: 255 - 122 * 2 = 11. That is the last value above the limit of 10.
  const int first = rub(g, t, stain->getPosition(), [&] { return stain->getOpacity() > 11; });
  EXPECT_EQ(first, 122);
  EXPECT_EQ(stain->getOpacity(), 11);
  EXPECT_EQ(stateOf(v, "progressCount"), 0);
  EXPECT_TRUE(v.nodes().brushFoam->isVisible());
  // The loop starts with the first working move and keeps running. Starting it per move would give
  // 122 sounds.
  EXPECT_EQ(stateOf(v, "loopPlaying"), 1);
  auto heard = g.sounds();
  ASSERT_EQ(heard.size(), 1u);  // one looping sound, started once
  EXPECT_EQ(heard[0],
            "effect Trel_Brush.mp3 loop=1 id=" + std::to_string(stateOf(v, "loopSoundId")));
  // 11 - 2 = 9 falls under the limit, so the stain is cleared to 0 at once instead of fading out
  // by twos.
  tipTo(g, t, stain->getPosition());  // the 123rd
  EXPECT_EQ(stain->getOpacity(), 0);
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  EXPECT_EQ(stateOf(v, "loopPlaying"), 0);
  heard = g.sounds();
  // The id can still be read after the loop has stopped, which lets the test name the sound that
  // was ended.
  EXPECT_EQ(heard.front(), "stop " + std::to_string(stateOf(v, "loopSoundId")));
  EXPECT_EQ(countLines(heard, "effect PSnd"), 1);
  // A finished target is never worked again.
  tipTo(g, t, stain->getPosition());
  EXPECT_TRUE(g.sounds().empty());
  // A target at 11 is done on the next move, and the goal ends the tool.
  v.nodes().toothStains[1]->setOpacity(11);
  tipTo(g, t, v.nodes().toothStains[1]->getPosition());
  EXPECT_EQ(v.nodes().toothStains[1]->getOpacity(), 0);
  EXPECT_FALSE(anyInHand(v));
  EXPECT_EQ(stateOf(v, "step"), 4);
}

TEST(View1Tools, OneMoveOverTwoTargetsWorksBoth) {
  Game g;
  ASSERT_TRUE(playTo(g, 3));
  View1& v = *g.view();
  // Puts both stains on one spot, so that a single touch covers them.
  v.nodes().toothStains[1]->setPosition(v.nodes().toothStains[0]->getPosition());
  g.down(v.nodes().trayIcons[1]->getPosition());
  tipTo(g, row(Role::Toothbrush), v.nodes().toothStains[0]->getPosition());
  // One stroke takes 2 from each, so neither may still show its full 255.
  EXPECT_EQ(v.nodes().toothStains[0]->getOpacity(), kMarkedUsed);
  EXPECT_EQ(v.nodes().toothStains[1]->getOpacity(), kMarkedUsed);
  g.up({0, 0});
}

TEST(View1Tools, ALetGoBrushKeepsItsWork) {
  Game g;
  ASSERT_TRUE(playTo(g, 3));
  View1& v = *g.view();
  const auto& t = row(Role::Toothbrush);
  g.down(v.nodes().trayIcons[1]->getPosition());
  rub(g, t, v.nodes().toothStains[0]->getPosition(),
      [&] { return v.nodes().toothStains[0]->getOpacity() > 0; });
  // Leaves the second stain at 201, after 27 moves: 255 - 27 * 2.
  rub(g, t, v.nodes().toothStains[1]->getPosition(),
      [&] { return v.nodes().toothStains[1]->getOpacity() > 201; });
  ASSERT_EQ(stateOf(v, "loopPlaying"), 1);
  // Read before the finger lifts, since the release is what stops this sound.
  const unsigned id = stateOf(v, "loopSoundId");
  g.sounds();
  g.up({0, 0});
  const std::vector<std::string> stopped{"stop " + std::to_string(id)};
  // Comparing the whole list also rules out any further sound on release.
  EXPECT_EQ(g.sounds(), stopped);
  EXPECT_FALSE(v.nodes().brushFoam->isVisible());
  ASSERT_GE(framesUntilArmed(g), 0);
  g.frames(60);  // the hint now points at the second stain
  // After 60 frames the hint has reached its target. It must be the unfinished stain, not the
  // first in the list.
  EXPECT_LT((g.hint()->getPosition() - v.nodes().toothStains[1]->getPosition()).length(), 6);
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  g.down(v.nodes().trayIcons[1]->getPosition());
  const int moves = rub(g, t, v.nodes().toothStains[1]->getPosition(),
                        [&] { return v.nodes().toothStains[1]->getOpacity() > 0; });
  // 95 moves bring 201 down to 11 and the 96th finishes it, so nothing was lost by letting go.
  EXPECT_EQ(moves, 96);  // from 201 on
  EXPECT_EQ(stateOf(v, "step"), 4);
}

TEST(View1Tools, ThePasteTubeAndTheDrillCrossFadeTheSpot) {
  Game g;
  ASSERT_TRUE(playTo(g, 4));
  View1& v = *g.view();
  const auto& tube = row(Role::PasteTube);
  g.down(v.nodes().trayIcons[2]->getPosition());
  g.frames(1);
  // The hand picture keeps this fixed offset from the finger, from the moment it is picked up.
  EXPECT_EQ(v.nodes().handTools[2]->getPosition(),
            v.nodes().trayIcons[2]->getPosition() + Vec2(-24, 100));
  rub(g, tube, v.nodes().decaySpots[0]->getPosition(),
      [&] { return v.nodes().decaySpots[0]->getOpacity() > 11; });
  // The two layers always add up to 255: with 11 left of the decay, the black has 255 - 11 = 244.
  EXPECT_EQ(v.nodes().blackOverlays[0]->getOpacity(), 244);
  tipTo(g, tube, v.nodes().decaySpots[0]->getPosition());
  EXPECT_EQ(v.nodes().decaySpots[0]->getOpacity(), 0);
  EXPECT_EQ(v.nodes().blackOverlays[0]->getOpacity(), 255);
  g.up({0, 0});
  ASSERT_TRUE(playTo(g, 6));
  // After the drill the black has in turn given way to the brown, on both spots.
  for (int k : {0, 1}) {
    EXPECT_EQ(v.nodes().decaySpots[static_cast<std::size_t>(k)]->getOpacity(), 0);
    EXPECT_EQ(v.nodes().blackOverlays[static_cast<std::size_t>(k)]->getOpacity(), 0);
    EXPECT_EQ(v.nodes().brownOverlays[static_cast<std::size_t>(k)]->getOpacity(), 255);
  }
  // The drill turns while it is in use.
  EXPECT_EQ(v.nodes().handTools[3]->getNumberOfRunningActions(), 1u);
}

TEST(View1Tools, TheFillerTakesOneTouchPerSpotAndShowsItsIconInUse) {
  Game g;
  ASSERT_TRUE(playTo(g, 6));
  View1& v = *g.view();
  const auto& t = row(Role::Filler);
  fw::Sprite* icon = v.nodes().trayIcons[4];
  fw::Sprite* hand = v.nodes().handTools[4];
  // Let go before a spot: the icon gets its own picture back after the return.
  g.down(icon->getPosition());
  // The icon stays on the tray with a second picture while the tool is out.
  EXPECT_EQ(icon->pictureName(), "V1_Tool52.png");
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->getOpacity(), kMarkedUsed);
  EXPECT_EQ(hand->getPosition(), icon->getPosition() + Vec2(-70, -70));
  g.up(icon->getPosition());
  g.wait(0.5);
  EXPECT_EQ(icon->pictureName(), "V1_Tool5.png");
  ASSERT_GE(framesUntilArmed(g), 0);
  EXPECT_EQ(stateOf(v, "step"), 6);

  g.down(icon->getPosition());
  g.sounds();
  tipTo(g, t, v.nodes().brownOverlays[0]->getPosition());
  EXPECT_FALSE(anyInHand(v));
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  // Kept to show below that the tool moves on without the finger.
  const Vec2 flying = hand->getPosition();
  g.frames(1);
  tipTo(g, t, v.nodes().brownOverlays[1]->getPosition());  // no longer in the hand: nothing
  // Where the hand would be if it still followed the finger: the finger at the spot less the
  // probe, plus the hand's offset.
  EXPECT_NE(hand->getPosition(), v.nodes().brownOverlays[1]->getPosition() - t.probe + t.hand);
  EXPECT_NE(hand->getPosition(), flying);  // it flies on by itself
  EXPECT_EQ(v.nodes().brownOverlays[1]->getOpacity(), 255);
  g.up({0, 0});
  g.wait(0.5);
  // The filling runs by itself for 2.1 s: 0.5 s to fly here, then the tilt, the squeezed picture,
  // and the plain one again at the end.
  EXPECT_EQ(hand->getPosition(), (Vec2{590, 612}));
  g.wait(0.5);
  EXPECT_FLOAT_EQ(hand->getRotation(), -10);
  EXPECT_EQ(countLines(g.sounds(), "effect Trel_TubeSfx.mp3 loop=0"), 1);
  g.wait(0.3);
  EXPECT_EQ(hand->pictureName(), "V1_UseTool52.png");
  g.wait(0.8);
  EXPECT_EQ(hand->pictureName(), "V1_UseTool51.png");
  EXPECT_EQ(icon->pictureName(), "V1_Tool5.png");
  EXPECT_EQ(v.nodes().brownOverlays[0]->getOpacity(), 0);
  EXPECT_EQ(stateOf(v, "step"), 6);
  // Step 6 was written again, with the same number, so only the arming shows that the tool is
  // ready for the next spot.
  ASSERT_GE(framesUntilArmed(g), 0);
  g.frames(60);
  // The filled spot has opacity 0 and is passed over.
  EXPECT_LT((g.hint()->getPosition() - v.nodes().brownOverlays[1]->getPosition()).length(), 6);
}

TEST(View1Tools, TheLaserZapsDotsAndWakesTheGerms) {
  Game g;
  ASSERT_TRUE(playTo(g, 7));
  View1& v = *g.view();
  const auto& t = row(Role::Laser);
  // Germs cannot be tapped yet.
  g.tap(v.nodes().germs[0]->getPosition());
  EXPECT_EQ(v.nodes().germs[0]->getOpacity(), 255);
  g.down(v.nodes().trayIcons[5]->getPosition());
  g.sounds();
  tipTo(g, t, v.nodes().dots[0]->getPosition());
  // The dot changes its opacity at the touch. That is how a second pass knows it has been zapped.
  EXPECT_EQ(v.nodes().dots[0]->getOpacity(), kMarkedReady);
  g.frames(1);
  EXPECT_TRUE(v.nodes().laserBeam->isVisible());
  const auto heard = g.sounds();
  // front() on an empty vector is undefined, so emptiness ends the test first.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().rfind("effect Trel_LaserSfx.mp3 loop=0", 0), 0u);  // before the burst
  // Passing again over the zapped dot does nothing.
  tipTo(g, t, v.nodes().dots[0]->getPosition());
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  g.wait(0.3);
  // The beam goes out by itself, although the laser is still in the hand.
  EXPECT_FALSE(v.nodes().laserBeam->isVisible());
  tipTo(g, t, v.nodes().dots[1]->getPosition());
  EXPECT_FALSE(anyInHand(v));
  // Finishing the laser marks the germs in the same touch, without waiting for step 8 to be armed.
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_EQ(germ->getOpacity(), kMarkedReady);
  EXPECT_EQ(stateOf(v, "step"), 8);
  g.wait(0.7);
  // The zapped dots fade out on their own after the tool is done.
  EXPECT_EQ(v.nodes().dots[0]->getOpacity(), 0);
}

TEST(View1Tools, GermsGoOneTapAtATime) {
  Game g;
  ASSERT_TRUE(playTo(g, 7));
  View1& v = *g.view();
  ASSERT_TRUE(doJob(g, Role::Laser));
  g.up({0, 0});
  // Ready at once, before step 8 is armed.
  g.sounds();
  g.tap(v.nodes().germs[0]->getPosition());
  EXPECT_EQ(v.nodes().germs[0]->getOpacity(), kMarkedUsed);
  // The tap makes the scene busy, which is what keeps the next germ from being tapped too soon.
  EXPECT_TRUE(stateOf(v, "toolBusy"));
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  const auto heard = g.sounds();
  EXPECT_EQ(heard.front().rfind("effect ToolTapSFX.mp3", 0), 0u);
  EXPECT_EQ(countLines(heard, "effect Trel_GermKillSnd.mp3 loop=0"), 1);
  // A second germ while the first one's arming is pending: nothing.
  g.tap(v.nodes().germs[1]->getPosition());
  EXPECT_EQ(v.nodes().germs[1]->getOpacity(), kMarkedReady);
  // Half a second, counted from the first germ. The ignored tap has not started it anew.
  EXPECT_EQ(framesUntilArmed(g), 30);
  EXPECT_FALSE(stateOf(v, "toolBusy"));
  g.frames(1);
  // The hint passes over the germ that is gone.
  EXPECT_EQ(g.hint()->getPosition(), v.nodes().germs[1]->getPosition());
  g.wait(0.5);
  EXPECT_FLOAT_EQ(v.nodes().germs[0]->getScale(), 0);
  g.tap(v.nodes().germs[1]->getPosition());
  ASSERT_GE(framesUntilArmed(g), 0);
  g.tap(v.nodes().germs[2]->getPosition());
  // The last tap clears the opacity of all three, so none keeps a marker that would let it be
  // tapped again.
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_EQ(germ->getOpacity(), 0);
  EXPECT_EQ(stateOf(v, "step"), 9);
  EXPECT_TRUE(stateOf(v, "toolBusy"));
  EXPECT_EQ(stateOf(v, "progressCount"), 0);
}

TEST(View1Tools, TheSprayBringsThePipeWhichSucksTheWaterOut) {
  Game g;
  ASSERT_TRUE(playTo(g, 10));
  View1& v = *g.view();
  fw::Sprite* pipe = v.nodes().handTools[8];
  EXPECT_EQ(pipe->getPosition(), (Vec2{-500, 178}));
  // Spraying finishes the dust at once. The pipe comes only after the spray has returned.
  ASSERT_TRUE(doJob(g, Role::Spray));
  EXPECT_EQ(v.nodes().gumDust->getOpacity(), 0);
  g.up({0, 0});
  g.wait(0.5);
  EXPECT_EQ(stateOf(v, "step"), 11);
  // The pipe slides in during this half second. At 0.5 s after the step it is in place but not yet
  // armed, as that takes 0.7 s.
  g.wait(0.5);
  EXPECT_EQ(pipe->getPosition(), (Vec2{235, 178}));
  // Not ready before its arming.
  g.tap(pipe->getPosition());
  // Full opacity means unmarked, so the tap was ignored.
  EXPECT_EQ(pipe->getOpacity(), 255);
  ASSERT_GE(framesUntilArmed(g), 0);
  EXPECT_EQ(pipe->getOpacity(), kMarkedReady);
  g.frames(1);
  // The hint points higher up the pipe than its position, so the test taps there to make sure that
  // point belongs to the pipe.
  EXPECT_EQ(g.hint()->getPosition(), (Vec2{254, 324}));
  g.sounds();
  g.tap(g.hint()->getPosition());  // where the hint points
  EXPECT_EQ(pipe->getOpacity(), kMarkedUsed);
  EXPECT_FALSE(stateOf(v, "toolBusy"));
  const auto heard = g.sounds();
  // Exactly the tap and the suction.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].rfind("effect Trel_PipeSnd.mp3 loop=0", 0), 0u);
  // If this tap were accepted, the suction would start over and the times below would no longer
  // hold.
  g.tap(pipe->getPosition());  // used: nothing more
  // Just over the 1.07 s of suction. The next wait covers the pipe's 0.5 s slide back out.
  g.wait(1.1);
  EXPECT_FLOAT_EQ(v.nodes().water->getScale(), 0);
  g.wait(0.5);
  EXPECT_EQ(pipe->getPosition(), (Vec2{-500, 178}));
  EXPECT_EQ(stateOf(v, "step"), 12);
}

TEST(View1Tools, SealedCracksCannotBeSealedAgain) {
  Game g;
  ASSERT_TRUE(playTo(g, 12));
  View1& v = *g.view();
  const auto& t = row(Role::CrackSealer);
  g.down(v.nodes().trayIcons[8]->getPosition());
  g.sounds();
  tipTo(g, t, v.nodes().cracks[0]->getPosition());
  EXPECT_EQ(v.nodes().cracks[0]->getOpacity(), kMarkedUsed);
  const auto heard = g.sounds();
  EXPECT_EQ(countLines(heard, "effect Trel_TubeSfx.mp3 loop=0"), 1);
  EXPECT_EQ(heard.front().rfind("effect PSnd", 0), 0u);  // the burst comes first
  // The used marker on the crack blocks a second sealing, so the count stays at 1 and the step
  // cannot end with one crack open.
  tipTo(g, t, v.nodes().cracks[0]->getPosition());
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  g.up({0, 0});
  ASSERT_GE(framesUntilArmed(g), 0);
  // Letting go early repeats the step but keeps the sealed crack.
  EXPECT_EQ(stateOf(v, "step"), 12);
  g.frames(60);
  EXPECT_LT((g.hint()->getPosition() - v.nodes().cracks[1]->getPosition()).length(), 6);
}

TEST(View1Tools, TheXrayWindowFollowsTheFingerAndFindsTheBone) {
  Game g;
  ASSERT_TRUE(playTo(g, 15));
  View1& v = *g.view();
  EXPECT_EQ(v.nodes().targetMarker->getPosition(), (Vec2{301, 300}));
  const Vec2 park{1000000, 1000000};
  g.down(v.nodes().trayIcons[11]->getPosition());
  EXPECT_EQ(v.nodes().xrayStencil->getPosition(), park);  // closed until the first move
  g.move({200, 700});
  g.frames(1);
  EXPECT_EQ(v.nodes().handTools[12]->getPosition(), (Vec2{200, 700}));
  // The stencil sits at the finger less (640, 676): 200 - 640 = -440 and 700 - 676 = 24.
  EXPECT_EQ(v.nodes().xrayStencil->getPosition(), (Vec2{-440, 24}));
  const fw::Rect window = v.nodes().xrayClip->clipRectInWorld();
  // The window's corners in the layer: the drawn bounds plus the stencil's and the clip's
  // positions. For the left edge 147 - 440 + 384 = 91, for the bottom 55 + 24 + 512 = 591.
  const Vec2 lo = g.runner().layerToWorld({91, 591});
  const Vec2 hi = g.runner().layerToWorld({373, 827});
  EXPECT_NEAR(window.minX(), lo.x, 0.01);
  EXPECT_NEAR(window.minY(), lo.y, 0.01);
  EXPECT_NEAR(window.maxX(), hi.x, 0.01);
  EXPECT_NEAR(window.maxY(), hi.y, 0.01);
  g.up({200, 700});
  // Letting go without finding the bone closes the window by parking the stencil again.
  EXPECT_EQ(v.nodes().xrayStencil->getPosition(), park);
  ASSERT_GE(framesUntilArmed(g), 0);
  EXPECT_EQ(stateOf(v, "step"), 15);

  g.down(v.nodes().trayIcons[11]->getPosition());
  g.sounds();
  g.move({301, 300});
  // The find ends the tool during the move, before the finger lifts.
  EXPECT_FALSE(anyInHand(v));
  EXPECT_EQ(v.nodes().redDot->getPosition(), (Vec2{301, 300}));
  g.up({301, 300});
  g.wait(0.5);
  // The scanner glides to (282, 277) and the window keeps its offset to it: 282 - 640 = -358 and
  // 277 - 676 = -399.
  EXPECT_EQ(v.nodes().xrayStencil->getPosition(), (Vec2{-358, -399}));
  EXPECT_EQ(v.nodes().handTools[12]->getPosition(), (Vec2{282, 277}));
  EXPECT_EQ(v.nodes().redDot->getOpacity(), 255);
  g.wait(0.25);
  const auto heard = g.sounds();
  EXPECT_EQ(countLines(heard, "effect Trel_TeethBoneDetectSFX.mp3"), 1);
  EXPECT_EQ(countLines(heard, "effect ZoomSFX.mp3"), 1);
  // The red dot shows only briefly and is gone before the popup has opened.
  EXPECT_EQ(v.nodes().redDot->getOpacity(), 0);
  g.wait(0.3);
  EXPECT_FLOAT_EQ(v.nodes().popupLayer->getScale(), 1);
  EXPECT_EQ(v.nodes().xrayStencil->getPosition(), park);
  EXPECT_EQ(v.nodes().handTools[12]->getPosition(), park);
  // The popup starts with its first two tools. The other pair stays at scale 0 until the scalpel
  // is done.
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[0]->getScale(), 1);
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[1]->getScale(), 1);
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[2]->getScale(), 0);
  EXPECT_EQ(stateOf(v, "step"), 16);
}

TEST(View1Tools, ThePopupToolsOperate) {
  Game g;
  ASSERT_TRUE(playTo(g, 16));
  View1& v = *g.view();
  // The marker that stood on the bone is used again, now for the spot inside the popup.
  EXPECT_EQ(v.nodes().targetMarker->getPosition(), (Vec2{408, 431}));
  EXPECT_EQ(v.nodes().dimBackground->getOpacity(), 255);

  // Injection: flies to the spot, plays its frames once, comes back.
  ASSERT_TRUE(doJob(g, Role::Injection));
  g.up({0, 0});
  g.wait(0.5);
  EXPECT_EQ(v.nodes().popupHandTools[0]->getPosition(), (Vec2{315, 570}));
  EXPECT_TRUE(g.heard("effect Trel_InjectionSnd.mp3"));
  // The frames have run through and the last picture stays.
  g.wait(1.5);
  EXPECT_EQ(v.nodes().popupHandTools[0]->pictureName(), "V1_PUseTool15.png");
  ASSERT_TRUE(playTo(g, 17));

  // Scalpel: the cut fades in, a drop wells up, the second pair of popup tools comes.
  ASSERT_TRUE(doJob(g, Role::Scalpel));
  g.up({0, 0});
  g.wait(1.5);
  EXPECT_EQ(v.nodes().cut->getOpacity(), 255);
  g.wait(0.5);
  EXPECT_FLOAT_EQ(v.nodes().cutDrop->getScale(), 1);
  // The shape that marked the place is gone once the cut is there.
  EXPECT_EQ(v.nodes().popupShape->getOpacity(), 0);
  ASSERT_TRUE(playTo(g, 18));
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[0]->getScale(), 0);
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[3]->getScale(), 1);

  // Cotton pad: the drop stays faintly, the pad is soiled.
  ASSERT_TRUE(doJob(g, Role::CottonPad));
  // Unlike the other wiped targets the drop is not cleared to 0. It stays at the value that fell
  // under the limit.
  EXPECT_EQ(v.nodes().cutDrop->getOpacity(), 9);
  EXPECT_EQ(v.nodes().popupHandTools[2]->pictureName(), "V1_PUseTool3.png");
  g.up({0, 0});
  ASSERT_TRUE(playTo(g, 19));

  // Healing pad: a doubled probe, 245 moves, then the popup closes.
  const auto& t = row(Role::HealingPad);
  g.down(v.nodes().popupIcons[3]->getPosition());
  const int moves =
      rub(g, t, v.nodes().cut->getPosition(), [&] { return v.nodes().cut->getOpacity() > 11; });
  // The pad takes only 1 off per move, so 255 needs 244 moves to reach 11 and a 245th to finish.
  EXPECT_EQ(moves, 244);
  // The pad works with a probe of twice the usual size.
  EXPECT_FLOAT_EQ(v.nodes().hitProbe->getScale(), 2);
  EXPECT_EQ(v.nodes().cutDrop->getOpacity(), 9);  // the pad works only the cut
  tipTo(g, t, v.nodes().cut->getPosition());
  EXPECT_EQ(v.nodes().cut->getOpacity(), 0);
  EXPECT_FALSE(anyInHand(v));
  g.up({0, 0});
  // The return and the pause before the popup closes. The closing itself takes the next half
  // second.
  g.wait(0.5 + 0.7);
  EXPECT_TRUE(g.heard("effect ZoomSFX.mp3"));
  g.wait(0.5);
  EXPECT_FLOAT_EQ(v.nodes().popupLayer->getScale(), 0);
  g.wait(0.2);
  EXPECT_EQ(v.nodes().dimBackground->getOpacity(), 0);
  EXPECT_FLOAT_EQ(v.nodes().popupIcons[3]->getScale(), 0);
  // Nothing can be picked up any more.
  for (fw::Sprite* icon : v.nodes().popupIcons) EXPECT_NE(icon->getOpacity(), kMarkedReady);
  for (fw::Sprite* icon : v.nodes().trayIcons) EXPECT_FLOAT_EQ(icon->getScale(), 0);
}

// Two spots under the tip at once: the filler leaves the hand with the first, so the second
// is filled on the next pick and the treatment goes on (two fills at once would write step 6
// after step 7 and leave the filler armed with nothing left to fill).
TEST(View1Tools, TheFillerFillsOneSpotPerTouchEvenWhenTwoAreUnderItsTip) {
  Game g;
  ASSERT_TRUE(playTo(g, 6));
  View1& v = *g.view();
  const auto& t = row(Role::Filler);
  // Puts the second spot exactly under the first, so one touch reaches both.
  v.nodes().brownOverlays[1]->setPosition(v.nodes().brownOverlays[0]->getPosition());
  g.down(v.nodes().trayIcons[4]->getPosition());
  tipTo(g, t, v.nodes().brownOverlays[0]->getPosition());
  EXPECT_EQ(stateOf(v, "progressCount"), 1);
  // One action is one filling sequence. Two would mean that both spots had started.
  EXPECT_EQ(v.nodes().handTools[4]->getNumberOfRunningActions(), 1u);
  g.up({0, 0});
  g.wait(2.1);
  // After the full 2.1 s the second spot is still untouched and waits for its own pick.
  EXPECT_EQ(v.nodes().brownOverlays[1]->getOpacity(), 255);
  EXPECT_EQ(stateOf(v, "step"), 6);
  ASSERT_GE(framesUntilArmed(g), 0);
  ASSERT_TRUE(doJob(g, Role::Filler));
  g.up({0, 0});
  ASSERT_GE(framesUntilArmed(g), 0);
  // The laser's step comes only after the second filling.
  EXPECT_EQ(stateOf(v, "step"), 7);
}
