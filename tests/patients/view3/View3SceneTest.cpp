// What the third patient's scene is built from, and where its treatment stops.

#include <gtest/gtest.h>

#include "app/AppShell.h"
#include "app/Globals.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/Layer.h"
#include "helpers/ScreenHelpers.h"
#include "patients/View3.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Places.h"
#include "tests/patients/harness/SceneMoves.h"

using fw::Vec2;
using namespace patienttest;

namespace {

// The nodes in which this patient differs from the first, as they stand when the scene is built.
const Place kPlaces[] = {
    {"overviewChair", "V1_ZChair.png", {384, 416}, 255, true, 1, "overviewLayer"},
    {"overviewPatient", "V3_ZChar.png", {368, 542}, 255, true, 0.5f, "overviewLayer"},
    {"chair", "V1_Chair.png", {384, 416}, 255, true, 1, "mouthLayer"},
    {"closeupPatient", "V3_ZChar.png", {376, 407}, 255, true, 1, "mouthLayer"},
    {"mouthBack", "V3_DownMouth.png", {381, 483}, 255, true, 1, "mouthLayer"},
    {"tongue", "V3_Tounge.png", {381, 463}, 255, true, 1, "mouthLayer"},
    {"water", "V3_MWater.png", {385, 452}, 255, true, 1, "mouthLayer"},
    {"gumDust", "V1_GDust.png", {359, 388}, 255, true, 1, "mouthLayer"},
    {"germs[0]", "V1_Germs1.png", {304, 441}, 255, true, 1, "mouthLayer"},
    {"germs[2]", "V1_Germs3.png", {470, 543}, 255, true, 1, "mouthLayer"},
    {"spikes[0]", "V3_MouthB1.png", {559, 466}, 255, true, 1, "mouthLayer"},
    {"spikes[3]", "V3_MouthB4.png", {359, 368}, 255, true, 1, "mouthLayer"},
    {"lowerTeeth[0]", "V3_DTeeth1.png", {381, 463}, 255, true, 1, "mouthLayer"},
    {"lowerTeeth[9]", "V3_DTeeth10.png", {381, 463}, 255, true, 1, "mouthLayer"},
    {"upperTeeth[7]", "V3_UTeeth8.png", {381, 463}, 255, true, 1, "mouthLayer"},
    {"toothStains[0]", "V1_TeetB1.png", {265, 557}, 255, true, 1, "mouthLayer"},
    {"toothStains[1]", "V1_TeetB2.png", {500, 597}, 255, true, 1, "mouthLayer"},
    {"decaySpots[0]", "V1_TDirtU3.png", {615, 398}, 255, true, 1, "mouthLayer"},
    {"creamOverlays[0]", "V1_TDirtUCream.png", {615, 398}, 0, true, 1, "mouthLayer"},
    {"decaySpots[1]", "V1_TDirtU3.png", {208, 357}, 255, true, 1, "mouthLayer"},
    {"blackOverlays[1]", "V1_TDirtUBlack.png", {208, 357}, 0, true, 1, "mouthLayer"},
    {"dots[0]", "V1_Dot1.png", {266, 333}, 255, true, 1, "mouthLayer"},
    {"dots[1]", "V1_Dot2.png", {606, 552}, 255, true, 1, "mouthLayer"},
    {"injuries[0]", "V1_Injury1.png", {135, 481}, 255, true, 1, "mouthLayer"},
    {"injuries[1]", "V1_Injury2.png", {618, 482}, 255, true, 1, "mouthLayer"},
    {"cracks[0]", "V1_Crack.png", {344, 596}, 255, true, 1, "mouthLayer"},
    {"cracks[1]", "V1_Crack.png", {424, 328}, 255, true, 1, "mouthLayer"},
    {"wiperDirt[0]", "V1_T10Dirt.png", {344, 326}, 255, true, 1, "mouthLayer"},
    {"wiperDirt[1]", "V1_T10Dirt.png", {424, 597}, 255, true, 1, "mouthLayer"},
    {"polishDirt[0]", "V1_T11Dirt.png", {277, 358}, 255, true, 1, "mouthLayer"},
    {"polishDirt[1]", "V1_T11Dirt.png", {495, 357}, 255, true, 1, "mouthLayer"},
    {"mouthFront", "V3_Mouth.png", {381, 463}, 255, true, 1, "mouthLayer"},
    {"nose", "V3_Nose.png", {381, 696}, 255, true, 1, "mouthLayer"},
    {"traySpikes[0]", "V3_MouthB1.png", {52, 138}, 255, false, 1, "spikeTray"},
    {"traySpikes[1]", "V3_MouthB2.png", {262, 147}, 255, false, 1, "spikeTray"},
    {"traySpikes[2]", "V3_MouthB3.png", {198, 88}, 255, false, 1, "spikeTray"},
    {"traySpikes[3]", "V3_MouthB4.png", {107, 72}, 255, false, 1, "spikeTray"},
    {"trayIcons[9]", "V1_Tool10.png", {176, 30}, 255, true, 0, ""},
    {"trayIcons[10]", "V1_Tool11.png", {358, 27}, 255, true, 0, ""},
    {"handTools[8]", "V1_UseTool9.png", {-500, 178}, 255, true, 1, ""},
    {"handTools[11]", "V1_UseTool121_1.png", {1000000, 1000000}, 255, true, 1, ""},
};

}  // namespace

// Compares the freshly built scene with the place table before a single frame is waited for, so no
// action has moved a node yet.
TEST(View3Scene, NodesStandWhereTheThirdPatientNeedsThem) {
  Game g(1, "View3");
  View3& v = viewAs<View3>(g);
  ASSERT_NO_FATAL_FAILURE(expectPlaces(v, kPlaces));
  // The overlays start see-through; the polish dirt is not flipped here.
  for (fw::Sprite* s : v.nodes().blackOverlays) EXPECT_EQ(s->getOpacity(), 0);
  // The table holds just one black and one cream overlay, so these loops check both lists in full.
  for (fw::Sprite* s : v.nodes().creamOverlays) EXPECT_EQ(s->getOpacity(), 0);
  // The place table has no column for flipping, so this needs a check of its own.
  for (fw::Sprite* s : v.nodes().polishDirt) EXPECT_FALSE(s->isFlippedY());
}

// Pins the sizes of the lists and the nodes this patient goes without, both as members and by
// name.
TEST(View3Scene, HasFewerToolsAndNoXrayNorPopup) {
  Game g(1, "View3");
  View3& v = viewAs<View3>(g);
  EXPECT_EQ(v.nodes().trayIcons.size(), 11u);
  // There is one hand picture more than there are icons, so an index can't be carried from one
  // list to the other. The polisher, for example, is trayIcons[10] but handTools[11].
  EXPECT_EQ(v.nodes().handTools.size(), 12u);
  EXPECT_EQ(patienttest::toolsInHand(v).size(), 11u);
  EXPECT_EQ(v.nodes().lowerTeeth.size(), 10u);
  EXPECT_EQ(v.nodes().upperTeeth.size(), 8u);
  EXPECT_TRUE(v.nodes().popupIcons.empty());
  EXPECT_TRUE(v.nodes().popupHandTools.empty());
  // These members stay null for this patient, so code that reaches them has to check before use.
  for (fw::Node* absent : std::initializer_list<fw::Node*>{
           v.nodes().body, v.nodes().face, v.nodes().mouth, v.nodes().teethShape,
           v.nodes().xrayClip, v.nodes().xrayStencil, v.nodes().skeleton, v.nodes().redDot,
           v.nodes().dimBackground, v.nodes().popupLayer, v.nodes().popupFrame,
           v.nodes().popupShape, v.nodes().cut, v.nodes().cutDrop}) {
    EXPECT_EQ(absent, nullptr);
  }
  // Searching by name also catches a node that was created but not stored in its member. The
  // numbered names are one past the end: 11 icons end at trayIcons[10] and 12 hand tools at
  // handTools[11].
  for (const char* name : {"xrayClip", "skeleton", "redDot", "dimBackground", "popupLayer",
                           "trayIcons[11]", "handTools[12]", "body", "teethShape"}) {
    EXPECT_EQ(v.findNodeByName(name), nullptr) << name;
  }
  // Built all the same, though no step looks for it.
  ASSERT_NE(v.nodes().targetMarker, nullptr);
  EXPECT_FLOAT_EQ(v.nodes().targetMarker->getScale(), 2);
  EXPECT_FALSE(v.nodes().targetMarker->isVisible());
}

// Compares the names of the mouth layer's children as one ordered list of 53, so a node added,
// dropped or moved shows up as a difference.
TEST(View3Scene, MouthPicturesAreStackedFromThePatientToTheNose) {
  Game g(1, "View3");
  View3& v = viewAs<View3>(g);
  std::vector<std::string> expected = {"chair",  "closeupPatient", "mouthBack",
                                       "tongue", "water",          "gumDust"};
  // Appends name[0] to name[n-1]; add("germs", 3) gives germs[0], germs[1] and germs[2].
  auto add = [&](const char* name, int n) {
    for (int i = 0; i < n; ++i)
      expected.push_back(std::string(name) + "[" + std::to_string(i) + "]");
  };
  add("germs", 3);
  add("spikes", 4);
  add("lowerTeeth", 10);
  add("upperTeeth", 8);
  add("toothStains", 2);
  add("decaySpots", 2);
  // The overlays are grouped by tooth and not by colour: black, brown and cream of [0] come first,
  // then the same three of [1]. Two add calls per colour would give the wrong order.
  for (const char* k : {"[0]", "[1]"}) {
    for (const char* o : {"blackOverlays", "brownOverlays", "creamOverlays"}) {
      expected.push_back(std::string(o) + k);
    }
  }
  add("dots", 2);
  add("injuries", 2);
  add("cracks", 2);
  add("wiperDirt", 2);
  add("polishDirt", 2);
  expected.push_back("mouthFront");
  expected.push_back("nose");

  std::vector<std::string> names;
  for (const fw::NodePtr& child : v.nodes().mouthLayer->getChildren())
    names.push_back(child->getName());
  EXPECT_EQ(names, expected);
}

// This treatment ends at step 14, so arming a higher step must leave the scene's state alone.
TEST(View3Scene, ArmingIgnoresStepsBeyondThePolisher) {
  Game g(1, "View3");
  View3& v = viewAs<View3>(g);
  // Lets the opening step finish arming first, so that a later change can come only from the calls
  // in the loop.
  g.wait(0.8);
  ASSERT_EQ(v.nodes().overviewPatient->getOpacity(), kMarkedReady);
  ASSERT_NE(g.hint(), nullptr);
  for (int s : {15, 16, 19, 20}) {
    SCOPED_TRACE(s);
    // Set to true by hand so that a call which did arm something, and cleared the flag, would be
    // noticed.
    patienttest::setState(v, "toolBusy", true);
    patienttest::setState(v, "step", s);
    v.AllTouchSet(0);
    EXPECT_TRUE(patienttest::stateOf(v, "toolBusy"));
    // The marker still at the origin shows that no target was chosen for the step.
    EXPECT_EQ(v.nodes().targetMarker->getPosition(), (Vec2{0, 0}));
  }
}

// Plays on to step 3 first, so that step 0 and the visible overview afterwards can come only from
// a new scene.
TEST(View3Scene, ReplayBuildsTheThirdPatientAfresh) {
  Game g(1, "View3");
  ASSERT_TRUE(patienttest::playTo(g, 3));
  // Kept as a pointer because its address is compared once the scene has been replaced. It is read
  // through only up to the hudLock check.
  View3* before = &viewAs<View3>(g);
  g.tap(before->nodes().settingsButton->getPosition());
  g.wait(0.6);
  g.tap(before->nodes().replayButton->getPosition());
  // The tap locks the buttons at once, before a frame has passed, while the old scene is still the
  // one to ask.
  EXPECT_TRUE(patienttest::stateOf(*before, "hudLock"));
  g.wait(1.2);
  // The new scene is examined only once the change is complete.
  ASSERT_FALSE(g.inTransition());
  View3& after = viewAs<View3>(g);
  EXPECT_NE(&after, before);
  EXPECT_EQ(g.sceneName(), "View3");
  EXPECT_EQ(patienttest::stateOf(after, "step"), 0);
  EXPECT_TRUE(after.nodes().overviewLayer->isVisible());
  EXPECT_FALSE(after.nodes().mouthLayer->isVisible());
}

// Goes the player's way into the scene, from a tap in the waiting room. The wait asks for the end
// of the transition as well as the name, because the name alone can change while the fade still
// runs.
TEST(View3Scene, TheWaitingRoomHandsTheThirdPatientOverToThisScene) {
  Game g(1, "MainScreen");
  // Puts patient 3 in the first place, so patientPictures[0] is the one to tap. The main screen is
  // then created again, so that it is built with this order.
  CURRENTCHARNO = {3, 2, 1, 4};
  g.runner().engine().director().replaceScene(createScreen("MainScreen"), 0);
  g.frames(1);
  ASSERT_EQ(g.sceneName(), "MainScreen");
  fw::Node* picture = g.runner().rootLayer()->findNodeByName("patientPictures[0]");
  ASSERT_NE(picture, nullptr);
  // Takes the middle of the picture in its own coordinates and converts it to the world, so the
  // tap lands on it wherever its parents stand.
  const fw::Size s = picture->getContentSize();
  g.runner().tap(picture->convertToWorldSpace({s.width / 2, s.height / 2}));
  // The walk to the door (5.5 s), then the fade.
  ASSERT_TRUE(patienttest::waitFor(
      g, [&] { return g.sceneName() == "View3" && !g.inTransition(); }, 8.0));
  EXPECT_EQ(patienttest::stateOf(viewAs<View3>(g), "step"), 0);
  EXPECT_TRUE(viewAs<View3>(g).nodes().overviewLayer->isVisible());
}
