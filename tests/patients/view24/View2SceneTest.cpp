// The monkey's scene as it is built: its own pictures and places, the nodes it does without,
// the doubled probe and the first tap.

#include <gtest/gtest.h>

#include "engine/ParticleSystem.h"
#include "helpers/ScreenHelpers.h"
#include "patients/View2.h"
#include "patients/View4.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Places.h"
#include "tests/patients/harness/SceneMoves.h"

using fw::Vec2;
using namespace patienttest;

namespace {

// Far outside the 768 by 1024 screen; the last two hand tools start here.
constexpr Vec2 kPark{1000000, 1000000};

// Each row gives a node's name, with an index for arrays, then its picture, position, opacity,
// visibility and scale. Arrays are sampled by single members, not listed in full. The scale tells
// apart a tray icon that has not grown yet (0) and the doubled probe (2).
const Place kPlaces[] = {
    {"overviewChair", "Zavaz_ChairBig.png", {384, 415}, 255, true, 1},
    {"overviewPatient", "Zavaz_Character1.png", {384, 566}, 255, true, 1},
    {"chair", "Zavaz_ChairBig.png", {384, 415}, 255, true, 1},
    {"closeupPatient", "Zavaz_Character3.png", {384, 280}, 255, true, 1},
    {"mouthBack", "Zavaz_MouthB.png", {374, 450}, 255, true, 1},
    {"tongue", "Zavaz_MouthTounge.png", {374, 450}, 255, true, 1},
    {"water", "Zavaz_MouthWater.png", {378, 359}, 255, true, 1},
    {"gumDust", "V1_GDust.png", {376, 361}, 255, true, 1},
    {"lowerTeeth[0]", "Zavaz_MouthTeethD1.png", {374, 450}, 255, true, 1},
    {"lowerTeeth[7]", "Zavaz_MouthTeethD8.png", {374, 450}, 255, true, 1},
    {"upperTeeth[9]", "Zavaz_MouthTeethU10.png", {374, 450}, 255, true, 1},
    {"mouthFront", "Zavaz_MouthF.png", {374, 450}, 255, true, 1},
    {"germs[2]", "V1_Germs3.png", {250, 466}, 255, true, 1},
    {"spikes[3]", "Zavaz_Spike4.png", {419, 605}, 255, true, 1},
    {"toothStains[0]", "V1_TeetB1.png", {319, 549}, 255, true, 1},
    {"toothStains[3]", "V1_TeetB2.png", {258, 313}, 255, true, 1},
    {"decaySpots[1]", "V1_TDirtU3.png", {339, 316}, 255, true, 1},
    {"brownOverlays[0]", "V1_TDirtUBrown.png", {340, 595}, 0, true, 1},
    {"creamOverlays[1]", "V1_TDirtUCream.png", {339, 316}, 0, true, 1},
    {"dots[1]", "V1_Dot2.png", {603, 381}, 255, true, 1},
    {"injuries[0]", "V1_Injury1.png", {129, 453}, 255, true, 1},
    {"cracks[1]", "V1_Crack.png", {195, 334}, 255, true, 1},
    {"wiperDirt[0]", "V1_T10Dirt.png", {418, 576}, 255, true, 1},
    {"polishDirt[1]", "V1_T11Dirt.png", {270, 557}, 255, true, 1},
    {"trayIcons[10]", "V1_Tool11.png", {358, 27}, 255, true, 0},
    {"traySpikes[2]", "Zavaz_Spike3.png", {187, 78}, 255, false, 1},
    {"handTools[8]", "V1_UseTool9.png", {-500, 178}, 255, true, 1},
    {"handTools[10]", "Zavaz_UseTool11.png", kPark, 255, true, 1},
    {"handTools[11]", "V1_UseTool121_1.png", kPark, 255, true, 1},
    {"hitProbe", "CloseNormal.png", {0, 0}, 255, true, 2},
    {"nextButton", "UI_NextLevel.png", {900, 8811110 + 120}, 255, true, 1},
    {"settingsButton", "UI_Setting.png", {65, 970}, 255, true, 1},
};

}  // namespace

// The sizes of the arrays are checked apart from the places, since the table names only some
// members of each.
TEST(View2Scene, BuildsItsOwnNodesAtTheirPlaces) {
  Game g(1, "View2");
  ASSERT_NE(dynamic_cast<View2*>(g.patient()), nullptr);
  PatientScene& v = view(g);
  // A fatal failure inside a helper only leaves the helper. The wrapper stops the test as well,
  // before the lines below index into arrays that may be too short.
  ASSERT_NO_FATAL_FAILURE(expectPlaces(v, kPlaces));
  EXPECT_EQ(v.nodes().trayIcons.size(), 11u);
  EXPECT_EQ(v.nodes().handTools.size(), 12u);
  EXPECT_EQ(v.nodes().toothStains.size(), 4u);
  EXPECT_EQ(v.nodes().lowerTeeth.size(), 8u);
  EXPECT_EQ(v.nodes().upperTeeth.size(), 10u);
  // One fewer than the hand tools: the twelfth picture has no in-hand flag of its own.
  EXPECT_EQ(patienttest::toolsInHand(v).size(), 11u);
  EXPECT_EQ(v.nodes().overviewPatient->getParent(), &v);
  EXPECT_EQ(v.nodes().chair->getParent(), v.nodes().mouthLayer);
  // The table expects the chair in this layer to be visible although the layer is hidden, so
  // isVisible tells a node's own flag and not whether it can be seen.
  EXPECT_FALSE(v.nodes().mouthLayer->isVisible());
  EXPECT_TRUE(v.nodes().polishDirt[1]->isFlippedY());
  // As a child of the spray tool, the particle moves along with it.
  EXPECT_EQ(v.nodes().sprayParticle->getParent(), v.nodes().handTools[7]);
  // The targets are drawn above the front of the mouth.
  auto indexOf = [&](const fw::Node* n) { return childIndex(*v.nodes().mouthLayer, n); };
  // A lower child index is drawn earlier and so lies beneath. The order from back to front is
  // teeth, mouth front, germs, with the gum dust below the lower teeth.
  EXPECT_LT(indexOf(v.nodes().upperTeeth[9]), indexOf(v.nodes().mouthFront));
  EXPECT_LT(indexOf(v.nodes().mouthFront), indexOf(v.nodes().germs[0]));
  EXPECT_LT(indexOf(v.nodes().gumDust), indexOf(v.nodes().lowerTeeth[0]));
}

// Code shared between the patients has to expect null for these fields, and an empty list of popup
// icons.
TEST(View2Scene, HasNoOverviewLayerXrayOrPopup) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  EXPECT_EQ(v.nodes().overviewLayer, nullptr);
  EXPECT_EQ(v.nodes().popupLayer, nullptr);
  EXPECT_EQ(v.nodes().targetMarker, nullptr);
  EXPECT_EQ(v.nodes().xrayClip, nullptr);
  EXPECT_EQ(v.nodes().redDot, nullptr);
  EXPECT_EQ(v.nodes().body, nullptr);
  EXPECT_TRUE(v.nodes().popupIcons.empty());
  for (const char* name :
       {"xrayStencil", "skeleton", "dimBackground", "popupFrame", "cut", "face"}) {
    // The search by name also covers nodes that might be in the scene without a field pointing to
    // them.
    EXPECT_EQ(v.findNodeByName(name), nullptr) << name;
  }
  EXPECT_EQ(v.memberValue("sceneName"), "View2");
  EXPECT_EQ(v.memberValue("toolInHand"), "0,0,0,0,0,0,0,0,0,0,0");
}

// The bounding box includes the scale and the content size does not, so their ratio shows the
// doubling whatever the size of the picture.
TEST(View2Scene, TheProbeIsTwiceAsLargeAndLiesBeneathTheBackground) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  const fw::Rect box = v.nodes().hitProbe->getBoundingBox();
  const fw::Size picture = v.nodes().hitProbe->getContentSize();
  EXPECT_FLOAT_EQ(box.maxX() - box.minX(), 2 * picture.width);
  EXPECT_FLOAT_EQ(box.maxY() - box.minY(), 2 * picture.height);
  EXPECT_EQ(v.nodes().hitProbe->getLocalZOrder(), -500);
  EXPECT_LT(v.nodes().hitProbe->getLocalZOrder(), v.nodes().background->getLocalZOrder());
}

// All germs reach -10 degrees together after 0.5 s. One frame later only the direction is checked,
// so each may return at its own speed.
TEST(View2Scene, GermsSwingOutInHalfASecondAndBackInTheirOwnTime) {
  Game g(3, "View2");
  PatientScene& v = view(g);
  g.wait(0.5);
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_NEAR(germ->getRotation(), -10, 1e-3);
  g.frames(1);
  for (fw::Sprite* germ : v.nodes().germs) EXPECT_GT(germ->getRotation(), -10);
}

TEST(View2Scene, TheFirstTapHidesTheChairAndOpensTheCloseup) {
  Game g(1, "View2");
  PatientScene& v = view(g);
  g.wait(0.7);
  // Opacity doubles as a state mark here: the patient can be tapped once it holds kMarkedReady,
  // and the tap changes it to kMarkedUsed.
  ASSERT_EQ(v.nodes().overviewPatient->getOpacity(), kMarkedReady);
  ASSERT_NE(g.hint(), nullptr);
  EXPECT_EQ(g.hint()->getPosition(), (Vec2{384, 566}));
  // The result is dropped on purpose: the call clears earlier sounds, so the check below hears the
  // tap.
  g.sounds();
  g.tap({384, 566});
  EXPECT_TRUE(g.heard("effect ToolTapSFX.mp3"));
  EXPECT_EQ(v.nodes().overviewPatient->getOpacity(), kMarkedUsed);
  EXPECT_FALSE(v.nodes().overviewPatient->isVisible());
  EXPECT_FALSE(v.nodes().overviewChair->isVisible());
  EXPECT_TRUE(v.nodes().mouthLayer->isVisible());
  // The step moves on with the tap itself, while the tools stay locked until the close-up has
  // settled.
  EXPECT_TRUE(patienttest::stateOf(v, "toolBusy"));
  EXPECT_EQ(patienttest::stateOf(v, "step"), 1);
  g.wait(0.7);
  for (int i : {0, 1, 2})
    EXPECT_FLOAT_EQ(v.nodes().trayIcons[static_cast<std::size_t>(i)]->getScale(), 1);
  // The tray shows its icons in pages. The first page holds icons 0 to 2, so the fourth must still
  // have no size.
  EXPECT_FLOAT_EQ(v.nodes().trayIcons[3]->getScale(), 0);
  EXPECT_EQ(v.nodes().spikeTray->getPosition(), (Vec2{615, 247}));
  // The first tool is ready 1.4 s after the tap, and 0.7 s of that have passed. Subtracting two
  // frame counts keeps the sum exact even if 0.7 s is not a whole number of frames.
  EXPECT_EQ(framesUntil(g, [&] { return v.nodes().trayIcons[0]->getOpacity() == kMarkedReady; }),
            framesOf(1.4) - framesOf(0.7));
}
