// Where the monkey's treatment differs from the first patient's: its sounds, the faster brush
// over four stains, the filler's next step, the empty tray of the germ step, the pipe's place
// and the end after the polisher.

#include <gtest/gtest.h>

#include "helpers/ScreenHelpers.h"
#include "patients/View2.h"
#include "patients/View4.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

using fw::Vec2;
using namespace patienttest;
using patient::Role;
using patienttest::isArmed;
using patienttest::playTo;

namespace {

// The step alone is not enough: it changes at the last stroke, while the next tool is armed only
// later, for example 0.7 s after the fourth stain.
bool armedAt(Game& g, int step) {
  return patienttest::stateOf(view(g), "step") == step && isArmed(g);
}

}  // namespace

// Each tool's own sound, heard while it works (the pick of the plucker and its drop apart).
TEST(View2Tools, EveryToolPlaysTheMonkeysOwnSound) {
  // One expected row of the tool table. The rows are matched by index, so they must stand in the
  // same order as the tools in View2::tables().
  struct Case {
    Role role;
    const char* sound;
    bool looped;
  };
  const Case cases[] = {
      {Role::Plucker, "Zavaz_PluckerSnd1.mp3", false},
      {Role::Toothbrush, "Zavaz_TeethBrushing.mp3", true},
      {Role::PasteTube, "Zavaz_DirtRemoving.mp3", true},
      {Role::Drill, "Zavaz_DrillSound.mp3", true},
      {Role::Filler, "Zavaz_CementSnd.mp3", false},
      {Role::Laser, "Zavaz_LaserSfx.mp3", false},
      {Role::Germs, "Zavaz_GermKillSnd.mp3", false},
      {Role::Swab, "Zavaz_TowelRubSnd.mp3", true},
      {Role::Spray, "Zavaz_SpraySnd.mp3", true},
      {Role::SuctionPipe, "Zavaz_WaterAbsorb.mp3", false},
      {Role::CrackSealer, "Zavaz_TubeSfx.mp3", false},
      {Role::Wiper, "Zavaz_DirtRemoving.mp3", true},
      {Role::Polisher, "Zavaz_DrillSound.mp3", true},
  };
  const patient::PatientData& d = View2::tables();
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(d.tools.size(), std::size(cases));
  for (std::size_t i = 0; i < d.tools.size(); ++i) {
    SCOPED_TRACE(cases[i].sound);
    EXPECT_EQ(d.tools[i].role, cases[i].role);
    EXPECT_STREQ(d.tools[i].sound, cases[i].sound);
    EXPECT_EQ(d.tools[i].loop == patient::Loop::Looped, cases[i].looped);
  }

  // Played, not only listed: the pick and the drop of one spike.
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 1));
  g.sounds();
  // The stroke ends as soon as the spike is held. While it is held the plucker shows another
  // picture, and the drop brings the empty one back.
  work(g, Role::Plucker, v.nodes().spikes[0]->getPosition(),
       [&] { return patienttest::stateOf(v, "holdingSpike") == 1; });
  EXPECT_TRUE(g.heard("effect Zavaz_PluckerSnd1.mp3 loop=0"));
  EXPECT_EQ(v.nodes().handTools[0]->pictureName(), "Zavaz_UseTool1.png");
  // The drop has a sound that is not in the table, which has room for one sound per tool. The
  // spike then appears on the tray as a separate sprite.
  work(g, Role::Plucker, v.nodes().spikeTray->getPosition(),
       [&] { return patienttest::stateOf(v, "holdingSpike") == 0; });
  EXPECT_TRUE(g.heard("effect Zavaz_PluckerSnd2.mp3 loop=0"));
  EXPECT_EQ(v.nodes().handTools[0]->pictureName(), "V1_UseTool1.png");
  EXPECT_TRUE(v.nodes().traySpikes[0]->isVisible());
}

// A stain starts at opacity 255 and the count of moves until 0 pins down how much one move takes
// off, so any change to the wear shows up here.
TEST(View2Tools, TheBrushWearsAStainDownInFortyNineMovesAndNeedsAllFour) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 3));
  const int moves = work(g, Role::Toothbrush, v.nodes().toothStains[0]->getPosition(),
                         [&] { return v.nodes().toothStains[0]->getOpacity() == 0; });
  EXPECT_EQ(moves, 49);
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 1);
  for (std::size_t k : {1u, 2u}) {
    work(g, Role::Toothbrush, v.nodes().toothStains[k]->getPosition(),
         [&] { return v.nodes().toothStains[k]->getOpacity() == 0; });
  }
  // Three stains gone: the brush is still in hand and the paste tube waits.
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 3);
  EXPECT_TRUE(patienttest::inHand(v, 1));
  EXPECT_EQ(patienttest::stateOf(v, "step"), 3);
  // The fourth stain ends the step during the stroke, without waiting for the finger to lift: the
  // brush leaves the hand, the step rises and progressCount returns to 0 for the next tool.
  work(g, Role::Toothbrush, v.nodes().toothStains[3]->getPosition(),
       [&] { return v.nodes().toothStains[3]->getOpacity() == 0; });
  EXPECT_FALSE(patienttest::inHand(v, 1));
  EXPECT_EQ(patienttest::stateOf(v, "step"), 4);
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 0);
  // Counted in exact frames from the last stroke, so a delay that is one frame longer or shorter
  // fails.
  EXPECT_EQ(framesUntil(g, [&] { return isArmed(g); }), framesOf(0.7));
}

// The hint of the brush goes to the first stain left, in order.
TEST(View2Tools, TheBrushHintGoesToTheFirstStainLeft) {
  Game g(2, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 3));
  work(g, Role::Toothbrush, v.nodes().toothStains[0]->getPosition(),
       [&] { return v.nodes().toothStains[0]->getOpacity() == 0; });
  // Letting go with three stains left puts the brush back and arms step 3 again, which brings up a
  // new hint.
  g.up({0, 0});
  ASSERT_GE(framesUntil(g, [&] { return armedAt(g, 3) && g.hint(); }), 0);
  Vec2 last;
  for (int i = 0; i < 200 && g.hint(); ++i) {
    // The hint is parked far off the screen at times. Those frames are skipped, so last keeps the
    // latest place where it could be seen. The loop ends at stain 1, when the hint is gone, or
    // after 200 frames.
    if (g.hint()->getPosition() != Vec2{1000000, 1000000}) last = g.hint()->getPosition();
    if (last == v.nodes().toothStains[1]->getPosition()) break;
    g.frames(1);
  }
  EXPECT_EQ(last, v.nodes().toothStains[1]->getPosition());
}

// Whatever progressCount holds: spot 1 first arms the filler again, spot 0 then the laser.
TEST(View2Tools, TheFillerLooksAtTheOtherSpotToChooseTheNextStep) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 6));
  ASSERT_EQ(patienttest::stateOf(v, "progressCount"), 0);
  g.sounds();
  // There is no opacity to wait for, as the brown overlay is still 0 afterwards. The condition is
  // therefore never true, and the checks below tell whether the filler did its work.
  work(g, Role::Filler, v.nodes().brownOverlays[1]->getPosition(), [] { return false; });
  EXPECT_FALSE(patienttest::inHand(v, 4));
  // The count is 0 both before and after the first filling, so it cannot be what tells one filled
  // spot from two.
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 0);
  g.up({0, 0});
  g.wait(0.5);
  // The filler comes to rest a little to the right of and above its spot. For spot 0, with its
  // overlay at (340, 595), it stands at (351, 619), which is 11 and 24 away.
  EXPECT_EQ(v.nodes().handTools[4]->getPosition(), (Vec2{351, 338}));
  ASSERT_GE(framesUntil(g, [&] { return armedAt(g, 6); }), 0);
  EXPECT_TRUE(g.heard("effect Zavaz_CementSnd.mp3 loop=0"));
  EXPECT_EQ(v.nodes().brownOverlays[1]->getOpacity(), 0);
  EXPECT_EQ(v.nodes().trayIcons[4]->pictureName(), "V1_Tool5.png");

  work(g, Role::Filler, v.nodes().brownOverlays[0]->getPosition(), [] { return false; });
  g.up({0, 0});
  g.wait(0.5);
  EXPECT_EQ(v.nodes().handTools[4]->getPosition(), (Vec2{351, 619}));
  // With spot 1 already filled, filling spot 0 leads on to step 7 instead of arming step 6 again.
  ASSERT_GE(framesUntil(g, [&] { return armedAt(g, 7); }), 0);
  EXPECT_EQ(patienttest::stateOf(v, "progressCount"), 0);
}

TEST(View2Tools, TheTrayIsEmptyForTheGermsThenThePageOfTheSwabComesIn) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 7));
  for (std::size_t k : {0u, 1u}) {
    // Any value other than 255 means the laser has dealt with the dot, since opacity also carries
    // the state marks.
    work(g, Role::Laser, v.nodes().dots[k]->getPosition(),
         [&] { return v.nodes().dots[k]->getOpacity() != 255; });
  }
  EXPECT_EQ(patienttest::stateOf(v, "step"), 8);
  // The germs are marked ready as soon as step 8 begins, a full second before the step is armed.
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_EQ(germ->getOpacity(), kMarkedReady);
  g.up({0, 0});
  EXPECT_EQ(framesUntil(g, [&] { return isArmed(g); }), framesOf(1.0));
  // The germs are tapped directly, so no tray icon has a part in this step.
  for (std::size_t i = 3; i < 9; ++i) EXPECT_FLOAT_EQ(v.nodes().trayIcons[i]->getScale(), 0) << i;

  g.sounds();
  for (std::size_t k = 0; k < 3; ++k) {
    // Each tap waits until toolBusy has cleared from the one before. After the third germ it stays
    // set, as the step has moved on to 9 and the next page is still to come.
    ASSERT_GE(framesUntil(g, [&] { return !patienttest::stateOf(v, "toolBusy"); }), 0);
    g.tap(v.nodes().germs[k]->getPosition());
  }
  EXPECT_EQ(countLines(g.sounds(), "effect Zavaz_GermKillSnd.mp3"), 3);
  EXPECT_EQ(patienttest::stateOf(v, "step"), 9);
  EXPECT_TRUE(patienttest::stateOf(v, "toolBusy"));
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_EQ(germ->getOpacity(), 0);
  // 0.5 s wait, then 0.5 s growing; armed 1.0 s after the third germ.
  g.wait(0.5);
  for (std::size_t i = 6; i < 9; ++i) EXPECT_FLOAT_EQ(v.nodes().trayIcons[i]->getScale(), 0) << i;
  // The icons reach full size in the very frame in which the step is armed, so a tool cannot be
  // picked up while it is still growing.
  EXPECT_EQ(framesUntil(g, [&] { return isArmed(g); }), framesOf(0.5));
  for (std::size_t i = 6; i < 9; ++i) EXPECT_FLOAT_EQ(v.nodes().trayIcons[i]->getScale(), 1) << i;
}

// Unlike the dragged tools, the pipe works by a single tap. It starts off the screen at height 178
// and comes in at 120, where it stays for the whole second of sucking.
TEST(View2Tools, ThePipeSlidesInLowerAndSucksForOneSecond) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 11));
  fw::Sprite* pipe = v.nodes().handTools[8];
  EXPECT_EQ(pipe->getPosition(), (Vec2{225, 120}));
  g.sounds();
  // The tap lands at (244, 266), up along the pipe's picture and not at its position.
  g.tap(pipe->getPosition() + Vec2{19, 146});
  EXPECT_EQ(pipe->getOpacity(), kMarkedUsed);
  EXPECT_TRUE(g.heard("effect Zavaz_WaterAbsorb.mp3"));
  g.wait(1.0);
  EXPECT_FLOAT_EQ(v.nodes().water->getScale(), 0);
  EXPECT_EQ(pipe->getPosition(), (Vec2{225, 120}));
  g.wait(0.5);
  // It leaves at the height it worked at, not at the 178 it started from.
  EXPECT_EQ(pipe->getPosition(), (Vec2{-500, 120}));
  ASSERT_GE(framesUntil(g, [&] { return armedAt(g, 12); }), 0);
}

// The last page holds only icons 9 and 10, for the wiper and the polisher, and the swab's page 6
// to 8 has to shrink away first.
TEST(View2Tools, TheCrackSealerBringsInAPageOfTwo) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 12));
  for (std::size_t k : {0u, 1u}) {
    work(g, Role::CrackSealer, v.nodes().cracks[k]->getPosition(),
         [&] { return v.nodes().cracks[k]->getOpacity() != 255; });
  }
  g.up({0, 0});
  ASSERT_GE(framesUntil(g, [&] { return armedAt(g, 13); }), 0);
  // The scales are read half a second after arming, when the icons have finished moving.
  g.wait(0.5);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[9]->getScale(), 1);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[10]->getScale(), 1);
  for (std::size_t i = 6; i < 9; ++i) EXPECT_FLOAT_EQ(v.nodes().trayIcons[i]->getScale(), 0) << i;
}

TEST(View2Tools, ThePolisherEndsTheTreatment) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 14));
  work(g, Role::Polisher, v.nodes().polishDirt[0]->getPosition(),
       [&] { return v.nodes().polishDirt[0]->getOpacity() == 0; });
  work(g, Role::Polisher, v.nodes().polishDirt[1]->getPosition(),
       [&] { return v.nodes().polishDirt[1]->getOpacity() == 0; });
  EXPECT_EQ(patienttest::stateOf(v, "step"), 15);
  EXPECT_FALSE(patienttest::inHand(v, 10));
  // The looped sound has to stop with the last stroke, because the finger is still down at this
  // point.
  EXPECT_EQ(patienttest::stateOf(v, "loopPlaying"), 0);
  // Lifting the finger after the end must not count as another finished step.
  g.up({0, 0});
  EXPECT_EQ(patienttest::stateOf(v, "step"), 15);

  // 0.5 s back to the icon, then the page waits 0.5 s and shrinks for 0.5 s.
  g.wait(0.5);
  EXPECT_EQ(v.nodes().handTools[11]->getPosition(), (Vec2{1000000, 1000000}));
  EXPECT_TRUE(v.nodes().trayIcons[10]->isVisible());
  // Stops one frame short of the 1.5 s, while the mouth is still visible and the icon still has
  // some size. The single frame that follows then proves the exact moment.
  g.frames(framesOf(1.0) - 1);
  EXPECT_TRUE(v.nodes().mouthBack->isVisible());
  EXPECT_GT(v.nodes().trayIcons[10]->getScale(), 0);
  // 1.5 s after the last stroke the mouth pictures go; chair and monkey stay.
  g.frames(1);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[9]->getScale(), 0);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[10]->getScale(), 0);
  EXPECT_FALSE(v.nodes().mouthBack->isVisible());
  EXPECT_FALSE(v.nodes().tongue->isVisible());
  EXPECT_FALSE(v.nodes().mouthFront->isVisible());
  for (fw::Sprite* t : v.nodes().lowerTeeth) EXPECT_FALSE(t->isVisible());
  for (fw::Sprite* t : v.nodes().upperTeeth) EXPECT_FALSE(t->isVisible());
  EXPECT_TRUE(v.nodes().chair->isVisible());
  EXPECT_TRUE(v.nodes().closeupPatient->isVisible());
  EXPECT_TRUE(v.nodes().mouthLayer->isVisible());
  EXPECT_NE(v.findNodeByName("endParticle"), nullptr);
  EXPECT_EQ(v.nodes().nextButton->getTag(), 1);
  // The same one-frame bracket for the button: it waits at x 900, right of the 768 wide screen,
  // and still stands there in the last frame before it is in place, so it jumps instead of
  // sliding.
  g.frames(framesOf(0.5) - 1);
  EXPECT_EQ(v.nodes().nextButton->getPositionX(), 900);
  g.frames(1);
  EXPECT_EQ(v.nodes().nextButton->getPosition(), (Vec2{680, 970}));
  g.wait(1.0);
  // Nothing is armed any more.
  EXPECT_EQ(patienttest::stateOf(v, "step"), 15);
  EXPECT_EQ(g.hint(), nullptr);
}

// The first tap takes the treatment to step 1, so finding step 0 and a visible patient afterwards
// shows that the state was really reset.
TEST(View2Tools, ReplayBuildsAFreshMonkey) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  g.wait(0.7);
  g.tap({384, 566});
  g.wait(1.5);
  g.tap(v.nodes().settingsButton->getPosition());
  g.wait(0.6);
  g.tap(v.nodes().replayButton->getPosition());
  g.wait(1.2);
  ASSERT_NE(dynamic_cast<View2*>(g.patient()), nullptr);
  // After the replay v stands for the old scene, so only its address is compared. Everything else
  // is read through g.patient() again.
  EXPECT_NE(g.patient(), &v);
  EXPECT_EQ(patienttest::stateOf(*g.patient(), "step"), 0);
  EXPECT_TRUE(g.patient()->nodes().overviewPatient->isVisible());
}
