// The tools where the third patient differs: the plucker's pictures, the filling points, the
// pipe's lane, the short last tray page and the polisher that ends the treatment.

#include <gtest/gtest.h>

#include "helpers/ScreenHelpers.h"
#include "patients/View3.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

using fw::Vec2;
using namespace patienttest;
using patient::Role;
using patienttest::isArmed;
using patienttest::playTo;

// One touch carries all four spikes: the finger goes down on the icon and then only moves between
// the mouth and the tray, without a lift.
TEST(View3Tools, PluckerHoldsEachSpikeInItsOwnPicture) {
  Game g(2, "View3");
  ASSERT_TRUE(playTo(g, 1));
  View3& v = viewAs<View3>(g);
  const patient::ToolRow& t = row(g, Role::Plucker);
  g.down(v.nodes().trayIcons[0]->getPosition());
  g.frames(1);
  fw::Sprite* hand = v.nodes().handTools[0];
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    // The tool touches at the finger's position plus probe, so the finger is sent to the target
    // minus probe.
    g.move(v.nodes().spikes[static_cast<std::size_t>(k - 1)]->getPosition() - t.probe);
    // heldSpikeNo counts from 1 while the lists count from 0, hence the k - 1 around it.
    EXPECT_EQ(patienttest::stateOf(v, "heldSpikeNo"), k);
    // The spike number is added to the name: for k = 2 the hand shows V3_UseTool12.png, and over
    // the tray it goes back to V1_UseTool1.png.
    EXPECT_EQ(hand->pictureName(), "V3_UseTool1" + std::to_string(k) + ".png");
    g.frames(1);
    g.move(v.nodes().spikeTray->getPosition() - t.probe);
    EXPECT_EQ(hand->pictureName(), "V1_UseTool1.png");
    EXPECT_TRUE(v.nodes().traySpikes[static_cast<std::size_t>(k - 1)]->isVisible());
    g.frames(1);
  }
  EXPECT_EQ(patienttest::stateOf(v, "step"), 3);
}

TEST(View3Tools, FillerFlowsToTheThirdPatientsFillingPoints) {
  Game g(3, "View3");
  ASSERT_TRUE(playTo(g, 6));
  View3& v = viewAs<View3>(g);
  const Vec2 points[] = {{618, 420}, {211, 380}};
  // Step 6 covers both fillings, so it's expected at the start of each round and turns to 7 only
  // after the second.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_GE(patienttest::framesUntilArmed(g), 0);
    ASSERT_EQ(patienttest::stateOf(v, "step"), 6);
    fw::Sprite* brown = v.nodes().brownOverlays[static_cast<std::size_t>(k)];
    work(
        g, Role::Filler, brown->getPosition(), [] { return false; }, 1);
    // The filler leaves the hand by itself when its work is done, before the finger lifts.
    ASSERT_FALSE(patienttest::inHand(v, flagIndex(g, row(g, Role::Filler))));
    g.up({0, 0});
    g.frames(framesOf(0.5));
    EXPECT_EQ(v.nodes().handTools[4]->getPosition(), points[k]);
  }
  ASSERT_GE(patienttest::framesUntilArmed(g), 0);
  EXPECT_EQ(patienttest::stateOf(v, "step"), 7);
}

TEST(View3Tools, SuctionPipeComesAndGoesAtItsOwnHeight) {
  Game g(4, "View3");
  ASSERT_TRUE(playTo(g, 10));
  View3& v = viewAs<View3>(g);
  fw::Sprite* pipe = v.nodes().handTools[8];
  work(g, Role::Spray, v.nodes().gumDust->getPosition(),
       [&] { return v.nodes().gumDust->getOpacity() == 0; });
  g.up({0, 0});
  // work can return without its condition being met, so the dust is checked again before the pipe
  // is expected.
  ASSERT_EQ(v.nodes().gumDust->getOpacity(), 0);
  ASSERT_GE(patienttest::framesUntilArmed(g), 0);
  ASSERT_EQ(patienttest::stateOf(v, "step"), 11);
  // The pipe is built at height 178 but rests at 153, and it also leaves along 153.
  EXPECT_EQ(pipe->getPosition(), (Vec2{241, 153}));
  ASSERT_NE(g.hint(), nullptr);
  // The hint stands off the pipe's position by (19, 146), which gives (260, 299).
  EXPECT_EQ(g.hint()->getPosition(), (Vec2{241 + 19, 153 + 146}));

  g.tap(pipe->getPosition());
  EXPECT_EQ(pipe->getOpacity(), kMarkedUsed);
  // The two stretches add up to 1.57 s; the extra frame keeps rounding from deciding the result.
  g.frames(framesOf(1.07 + 0.5) + 1);
  EXPECT_EQ(pipe->getPosition(), (Vec2{-500, 153}));
  EXPECT_FLOAT_EQ(v.nodes().water->getScale(), 0);
  EXPECT_EQ(patienttest::stateOf(v, "step"), 12);
}

TEST(View3Tools, LastTrayPageHasOnlyTheWiperAndThePolisher) {
  Game g(5, "View3");
  ASSERT_TRUE(playTo(g, 12));
  View3& v = viewAs<View3>(g);
  const std::size_t flag = flagIndex(g, row(g, Role::CrackSealer));
  // The first change in opacity is enough here; the crack need not be finished by this call.
  work(g, Role::CrackSealer, v.nodes().cracks[0]->getPosition(),
       [&] { return v.nodes().cracks[0]->getOpacity() != 255; });
  // The second crack is worked only if the sealer is still held, since otherwise there would be no
  // tool to move.
  if (patienttest::inHand(v, flag)) {
    work(g, Role::CrackSealer, v.nodes().cracks[1]->getPosition(),
         [&] { return v.nodes().cracks[1]->getOpacity() != 255; });
  }
  ASSERT_FALSE(patienttest::inHand(v, flag));
  g.up({0, 0});
  ASSERT_GE(patienttest::framesUntilArmed(g), 0);
  ASSERT_EQ(patienttest::stateOf(v, "step"), 13);
  g.frames(framesOf(0.8));
  std::vector<int> shown;
  for (std::size_t i = 0; i < v.nodes().trayIcons.size(); ++i) {
    // Collects icon numbers and not indexes: trayIcons[9] and trayIcons[10] become 10 and 11, as
    // in their picture names.
    if (v.nodes().trayIcons[i]->getScale() > 0.99f) shown.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(shown, (std::vector<int>{10, 11}));
}

TEST(View3Tools, PolisherSpraysAndItsReleaseStopsThatSound) {
  Game g(6, "View3");
  ASSERT_TRUE(playTo(g, 14));
  View3& v = viewAs<View3>(g);
  // Empties the list of sounds, so that the counts below cover the polisher alone.
  g.sounds();
  fw::Sprite* dirt = v.nodes().polishDirt[0];
  // Stops while the dirt is still partly there, so the release interrupts the work instead of
  // ending the treatment.
  work(g, Role::Polisher, dirt->getPosition(), [&] { return dirt->getOpacity() < 200; });
  // Read while the loop plays, because the stop line after the release must carry the same id.
  const unsigned id = patienttest::stateOf(v, "loopSoundId");
  const auto started = g.sounds();
  EXPECT_EQ(countLines(started, "effect Trel_SpraySnd.mp3 loop=1 id=" + std::to_string(id)), 1);
  EXPECT_EQ(countLines(started, "effect Trel_TowelRubSnd.mp3"), 0);
  g.up({0, 0});
  EXPECT_EQ(g.sounds(), (std::vector<std::string>{"stop " + std::to_string(id)}));
  EXPECT_EQ(patienttest::stateOf(v, "loopPlaying"), 0);
  ASSERT_GE(patienttest::framesUntilArmed(g), 0);
  EXPECT_EQ(patienttest::stateOf(v, "step"), 14);
}

TEST(View3Tools, PolisherEndsTheTreatmentWithNoStepAfterIt) {
  Game g(7, "View3");
  ASSERT_TRUE(playTo(g, 14));
  View3& v = viewAs<View3>(g);
  for (fw::Sprite* dirt : v.nodes().polishDirt) {
    work(g, Role::Polisher, dirt->getPosition(), [&] { return dirt->getOpacity() == 0; });
  }
  ASSERT_FALSE(patienttest::inHand(v, flagIndex(g, row(g, Role::Polisher))));
  g.up({0, 0});
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 0);
  EXPECT_EQ(patienttest::stateOf(v, "loopPlaying"), 0);

  // Back to its icon (0.5 s), a pause (0.3 s), then the patient in the chair again.
  const int toEnd = framesUntil(g, [&] { return v.nodes().overviewLayer->isVisible(); });
  // The count may be one frame off, as two separate actions follow each other.
  EXPECT_NEAR(toEnd, framesOf(0.5 + 0.3), 1);
  EXPECT_FALSE(v.nodes().mouthLayer->isVisible());
  EXPECT_EQ(v.nodes().overviewPatient->pictureName(), "V3_ZChar1.png");
  EXPECT_TRUE(v.nodes().trayIcons[10]->isVisible());
  // Icons are put away by scale and not by the visible flag: trayIcons[10] is still visible, at
  // scale 0.
  for (fw::Sprite* icon : v.nodes().trayIcons) EXPECT_FLOAT_EQ(icon->getScale(), 0);
  EXPECT_EQ(v.nodes().handTools[11]->getPosition(), (Vec2{1000000, 1000000}));
  ASSERT_NE(v.findNodeByName("endParticle"), nullptr);
  EXPECT_EQ(v.findNodeByName("endParticle")->getLocalZOrder(), 500);

  g.frames(framesOf(0.5) + 1);
  EXPECT_EQ(v.nodes().nextButton->getPosition(),
            (Vec2{680, 850.0f + static_cast<float>(patienttest::stateOf(v, "nextOffsetY"))}));
  // The bot, too, takes tag 1 as part of its sign that the button is ready.
  EXPECT_EQ(v.nodes().nextButton->getTag(), 1);

  // Nothing is armed any more and nothing can be picked up.
  g.wait(2);
  // The step stays at 14, so the missing hint, the unarmed scene and the refused touch are what
  // show that the treatment is over.
  EXPECT_EQ(patienttest::stateOf(v, "step"), 14);
  EXPECT_FALSE(isArmed(g));
  EXPECT_EQ(g.hint(), nullptr);
  g.down(v.nodes().trayIcons[10]->getPosition());
  g.frames(1);
  EXPECT_EQ(patienttest::heldCount(v), 0);
  g.up(v.nodes().trayIcons[10]->getPosition());
}
