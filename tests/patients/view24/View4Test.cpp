// The hippo: the monkey's treatment without the plucker, the hippo standing behind the
// close-up, targets of its own and another end.

#include <gtest/gtest.h>

#include "helpers/ScreenHelpers.h"
#include "patients/View2.h"
#include "patients/View4.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Places.h"
#include "tests/patients/harness/SceneMoves.h"

using fw::Vec2;
using namespace patienttest;
using patient::Role;
using patienttest::isArmed;
using patienttest::playTo;

namespace {

// Where the hippo differs from the monkey, and a few nodes it keeps from it.
const Place kPlaces[] = {
    {"overviewChair", "Zavaz_ChairBig.png", {384, 415}, 255, false, 1},
    {"overviewPatient", "Zavaz_Character1.png", {384, 566}, 255, false, 1},
    {"chair", "Zavaz_Chair.png", {384, 416}, 255, true, 1},
    {"closeupPatient", "Hippo_Character2.png", {379, 185.5f}, 255, true, 1},
    {"mouthFront", "Hippo_MouthF.png", {374, 462.5f}, 255, true, 1},
    {"spikes[0]", "Zavaz_Spike1.png", {224, 569}, 255, true, 0},
    {"spikes[3]", "Zavaz_Spike4.png", {419, 605}, 255, true, 0},
    {"germs[0]", "V1_Germs1.png", {511, 427}, 255, true, 1},
    {"germs[2]", "V1_Germs3.png", {362, 474}, 255, true, 1},
    {"toothStains[1]", "V1_TeetB2.png", {209, 557}, 255, true, 1},
    {"toothStains[3]", "V1_TeetB2.png", {416, 310}, 255, true, 1},
    {"decaySpots[0]", "V1_TDirtU3.png", {490, 317}, 255, true, 1},
    {"blackOverlays[0]", "V1_TDirtUBlack.png", {490, 317}, 0, true, 1},
    {"brownOverlays[1]", "V1_TDirtUBrown.png", {265, 588}, 0, true, 1},
    {"creamOverlays[1]", "V1_TDirtUCream.png", {265, 588}, 0, true, 1},
    {"dots[0]", "V1_Dot1.png", {144, 382}, 255, true, 1},
    {"injuries[1]", "V1_Injury2.png", {445, 507}, 255, true, 1},
    {"cracks[0]", "V1_Crack.png", {580, 405}, 255, true, 1},
    {"wiperDirt[1]", "V1_T10Dirt.png", {334, 579}, 255, true, 1},
    {"polishDirt[0]", "V1_T11Dirt.png", {206, 356}, 255, true, 1},
    {"polishDirt[1]", "V1_T11Dirt.png", {410, 557}, 255, true, 1},
    // Kept from the monkey.
    {"mouthBack", "Zavaz_MouthB.png", {374, 450}, 255, true, 1},
    {"upperTeeth[4]", "Zavaz_MouthTeethU5.png", {374, 450}, 255, true, 1},
    {"water", "Zavaz_MouthWater.png", {378, 359}, 255, true, 1},
    {"handTools[10]", "Zavaz_UseTool11.png", {1000000, 1000000}, 255, true, 1},
    {"hitProbe", "CloseNormal.png", {0, 0}, 255, true, 2},
};

}  // namespace

// Checks the hippo's build against the place table, then the order of its layers, and last that
// building it left the monkey's shared tables as they were.
TEST(View4Scene, TheHippoStandsBehindTheCloseupWithItsOwnTargets) {
  Game g(1, "View4");
  ASSERT_NE(dynamic_cast<View4*>(g.patient()), nullptr);
  PatientScene& v = view(g);
  // A fatal failure inside a helper only returns from that helper, so the macro is needed to stop
  // this test as well.
  ASSERT_NO_FATAL_FAILURE(expectPlaces(v, kPlaces));
  EXPECT_EQ(v.memberValue("sceneName"), "View4");
  EXPECT_TRUE(v.nodes().polishDirt[1]->isFlippedY());
  // In the scene, created before the mouth layer, which holds neither.
  EXPECT_EQ(v.nodes().chair->getParent(), &v);
  EXPECT_EQ(v.nodes().closeupPatient->getParent(), &v);
  // A smaller index means an earlier place among the scene's children.
  auto indexOf = [&](const fw::Node* n) { return childIndex(v, n); };
  EXPECT_LT(indexOf(v.nodes().overviewPatient), indexOf(v.nodes().chair));
  EXPECT_LT(indexOf(v.nodes().chair), indexOf(v.nodes().closeupPatient));
  EXPECT_LT(indexOf(v.nodes().closeupPatient), indexOf(v.nodes().mouthLayer));
  // With mouthBack as the layer's first child, neither the chair nor the patient can stand in
  // front of it inside the layer.
  EXPECT_EQ(v.nodes().mouthLayer->getChildren().front().get(), v.nodes().mouthBack);
  // The monkey's tables are untouched.
  EXPECT_STREQ(View2::tables().sceneName, "View2");
  // The monkey's filling point must still be (351, 619), although the hippo has (500, 330) and
  // (272, 598). A table shared and changed in place would fail here.
  for (const patient::ToolRow& t : View2::tables().tools) {
    if (t.role == Role::Filler) {
      EXPECT_EQ(t.placeAt[0], (Vec2{351, 619}));
    }
  }
  EXPECT_EQ(View4::tables().tools.size(), View2::tables().tools.size());
}

// The overview patient is built invisible, yet it is marked ready, gets the hint and takes the
// tap. That one tap leads to step 3, so the plucker's steps are passed over.
TEST(View4Scene, TheUnseenPatientIsTappedStraightToTheToothbrush) {
  Game g(1, "View4");
  PatientScene& v = view(g);
  g.wait(0.7);
  ASSERT_EQ(v.nodes().overviewPatient->getOpacity(), kMarkedReady);
  ASSERT_NE(g.hint(), nullptr);
  EXPECT_EQ(g.hint()->getPosition(), (Vec2{384, 566}));
  g.tap({384, 566});
  EXPECT_EQ(patienttest::stateOf(v, "step"), 3);
  EXPECT_TRUE(v.nodes().mouthLayer->isVisible());
  EXPECT_TRUE(v.nodes().chair->isVisible());
  EXPECT_TRUE(v.nodes().closeupPatient->isVisible());
  // Compared for equality, so arming one frame earlier or later than 1.4 s fails.
  EXPECT_EQ(framesUntil(g, [&] { return isArmed(g); }), framesOf(1.4));
  EXPECT_EQ(v.nodes().trayIcons[1]->getOpacity(), kMarkedReady);
  // Icon 0 stays at scale 0 while its neighbours grow to 1: the first tray page opens without the
  // plucker.
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[0]->getScale(), 0);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[1]->getScale(), 1);
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[2]->getScale(), 1);
  // The spike tray stays far out to the right and the spikes stay at scale 0, as no step here uses
  // them.
  EXPECT_EQ(v.nodes().spikeTray->getPosition(), (Vec2{1500, 247}));
  for (fw::Sprite* s : v.nodes().spikes) EXPECT_FLOAT_EQ(s->getScale(), 0);
}

TEST(View4Tools, TheFillerFliesToTheHipposSpots) {
  Game g(1, "View4");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 6));
  // The first filling leaves the step at 6 because a second tooth is still open; the second
  // filling moves it to 7.
  const struct {
    std::size_t spot;
    Vec2 at;
    int next;
  } cases[] = {{0, {500, 330}, 6}, {1, {272, 598}, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spot);
    // The condition never comes true, so work can't end early on it and the filling runs its
    // course.
    work(g, Role::Filler, v.nodes().brownOverlays[c.spot]->getPosition(), [] { return false; });
    g.up({0, 0});
    // The flight to the filling point takes half a second, so the position is read only after it.
    g.wait(0.5);
    EXPECT_EQ(v.nodes().handTools[4]->getPosition(), c.at);
    // Both conditions are needed: the step alone may be right before the tool can be picked up
    // again for the next round.
    ASSERT_GE(
        framesUntil(g, [&] { return patienttest::stateOf(v, "step") == c.next && isArmed(g); }), 0);
  }
}

TEST(View4Tools, TheEndShowsTheTreatedHippo) {
  Game g(1, "View4");
  PatientScene& v = view(g);
  ASSERT_TRUE(playTo(g, 14));
  for (std::size_t k : {0u, 1u}) {
    work(g, Role::Polisher, v.nodes().polishDirt[k]->getPosition(),
         [&] { return v.nodes().polishDirt[k]->getOpacity() == 0; });
  }
  // The step rises to 15 as soon as the second spot is clear, before the finger lifts.
  EXPECT_EQ(patienttest::stateOf(v, "step"), 15);
  g.up({0, 0});
  // Stops one frame short of 1.5 s, where the close-up must be unchanged. The single frame further
  // down then brings the whole switch.
  g.frames(framesOf(1.5) - 1);
  EXPECT_TRUE(v.nodes().mouthLayer->isVisible());
  EXPECT_EQ(v.nodes().closeupPatient->pictureName(), "Hippo_Character2.png");
  g.frames(1);
  EXPECT_FALSE(v.nodes().mouthLayer->isVisible());
  EXPECT_EQ(v.nodes().closeupPatient->pictureName(), "Hippo_Character3.png");
  // The chair and the patient are children of the scene and not of the mouth layer, so hiding that
  // layer leaves them on screen with the new picture.
  EXPECT_TRUE(v.nodes().closeupPatient->isVisible());
  EXPECT_TRUE(v.nodes().chair->isVisible());
  EXPECT_NE(v.findNodeByName("endParticle"), nullptr);
  g.wait(0.5);
  EXPECT_EQ(v.nodes().nextButton->getPosition(), (Vec2{680, 970}));
}

TEST(View4Tools, ReplayBuildsAFreshHippo) {
  Game g(1, "View4");
  PatientScene& v = view(g);
  g.wait(0.7);
  // The replay button is reached through the settings button, and the wait lets the settings open
  // first.
  g.tap(v.nodes().settingsButton->getPosition());
  g.wait(0.6);
  g.tap(v.nodes().replayButton->getPosition());
  g.wait(1.2);
  ASSERT_NE(dynamic_cast<View4*>(g.patient()), nullptr);
  // Only the address of the replaced scene is compared here; nothing is read through v after the
  // replay.
  EXPECT_NE(g.patient(), &v);
}
