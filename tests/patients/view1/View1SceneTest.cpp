// The scene as it is built: nodes, names, places, start states, and the first arming.

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "tests/patients/harness/Harness.h"
#include "tests/patients/harness/Places.h"

using fw::Vec2;
using patienttest::Place;
using patienttest::Game;

namespace {

// Far outside the screen. Nodes parked here stay visible as far as their flag goes, so "put away"
// has to be judged by position, not by isVisible().
constexpr Vec2 kPark{1000000, 1000000};

// A sample of every kind of row: members by name, arrays by index, children of other nodes.
const Place kPlaces[] = {
    {"overviewPatient", "V1_ZChar.png", {383, 566}, 255, true, 1},
    {"chair", "V1_Chair.png", {384, 416}, 255, true, 1},
    {"tongue", "V1_Tongue.png", {381, 483}, 255, true, 1},
    {"lowerTeeth", "V1_DownTeeth.png", {381, 483}, 255, true, 1},
    {"germs[2]", "V1_Germs3.png", {513, 617}, 255, true, 1},
    {"spikes[3]", "V1_MouthB4.png", {228, 501}, 255, true, 1},
    {"toothStains[1]", "V1_TeetB2.png", {552, 683}, 255, true, 1},
    {"decaySpots[1]", "V1_TDirtU3.png", {189, 340}, 255, true, 1},
    {"blackOverlays[1]", "V1_TDirtUBlack.png", {189, 340}, 0, true, 1},
    {"brownOverlays[0]", "V1_TDirtUBrown.png", {586, 596}, 0, true, 1},
    {"creamOverlays[1]", "V1_TDirtUCream.png", {189, 340}, 0, true, 1},
    {"polishDirt[1]", "V1_T11Dirt.png", {293, 246}, 255, true, 1},
    {"trayIcons[0]", "V1_Tool1.png", {183, 33}, 255, true, 0},
    {"trayIcons[11]", "V1_Tool12.png", {572, 47}, 255, true, 0},
    {"spikeTray", "V1_SpikeTray.png", {1500, 247}, 255, true, 1},
    {"traySpikes[2]", "V1_Trayuse3.png", {187, 78}, 255, false, 1},
    {"handTools[3]", "V1_UseTool41.png", kPark, 255, true, 1},
    {"handTools[8]", "V1_UseTool9.png", {-500, 178}, 255, true, 1},
    {"handTools[11]", "V1_UseTool121_1.png", kPark, 255, true, 1},
    {"brushFoam", "V1_UseTool2B.png", {97, 378}, 255, false, 1},
    {"laserBeam", "V1_U6Laser.png", {329, 470}, 255, false, 1},
    {"sealerTip", "V1_UseTool10C.png", {-11, 35}, 255, true, 1},
    {"skeleton", "V1_Skelton.png", {0, -95}, 255, true, 1},
    {"dimBackground", "V1_BlackBg.png", {384, 512}, 0, true, 1},
    {"cut", "V1_Cut.png", {394, 422}, 0, true, 1},
    {"cutDrop", "V1_CutDrop.png", {415, 303}, 255, true, 0},
    {"popupIcons[3]", "V1_PTool4.png", {508, 63}, 255, true, 0},
    {"popupHandTools[2]", "V1_PTool3.png", kPark, 255, true, 1},
    {"hitProbe", "CloseNormal.png", {0, 0}, 255, false, 1},
    {"targetMarker", "CloseNormal.png", {0, 0}, 255, false, 2},
    {"redDot", "V1_RedDot.png", kPark, 255, true, 1},
    {"homeButton", "UI_Level.png", {65, 970}, 255, true, 1},
    {"soundButton", "UI_Sound.png", {65, 970}, 255, true, 1},
    {"nextButton", "UI_NextLevel.png", {901110, 1000}, 255, true, 1},
    {"settingsButton", "UI_Setting.png", {65, 970}, 255, true, 1},
};

}  // namespace

// The table checks name, picture, place, opacity, visibility and scale row by row. What follows
// covers list sizes, parents, draw order and flips, which the table has no column for.
TEST(View1Scene, BuildsEveryNodeUnderItsNameAtItsPlace) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  // A fatal failure inside a helper only leaves the helper. This macro makes it end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(patienttest::expectPlaces(*v, kPlaces));
  // One more hand tool than tray icons, so the two lists do not share their indexes throughout:
  // the x-ray scanner is trayIcons[11] but handTools[12].
  EXPECT_EQ(v->nodes().handTools.size(), 13u);
  EXPECT_EQ(v->nodes().trayIcons.size(), 12u);
  EXPECT_EQ(v->nodes().popupIcons.size(), 4u);
  EXPECT_EQ(v->nodes().popupHandTools.size(), 4u);
  EXPECT_EQ(v->nodes().germs.size(), 3u);
  EXPECT_EQ(v->nodes().spikes.size(), 4u);
  // One flag for each tool that can be held. The same sixteen appear as zeros in the "toolInHand"
  // member.
  EXPECT_EQ(patienttest::toolsInHand(*v).size(), 16u);
  EXPECT_TRUE(v->nodes().polishDirt[1]->isFlippedY());
  EXPECT_FALSE(v->nodes().polishDirt[0]->isFlippedY());
  EXPECT_EQ(v->nodes().handTools[5]->getAnchorPoint(), (Vec2{0.85f, 0.84f}));
  // Beam, foam and spray hang on their tools and so travel with them. Their positions count from
  // the tool, not from the screen.
  EXPECT_EQ(v->nodes().laserBeam->getParent(), v->nodes().handTools[5]);
  EXPECT_EQ(v->nodes().laserBeam->getLocalZOrder(), -1);
  EXPECT_EQ(v->nodes().brushFoam->getParent(), v->nodes().handTools[1]);
  EXPECT_EQ(v->nodes().sprayParticle->getParent(), v->nodes().handTools[7]);
  EXPECT_EQ(v->nodes().sprayParticle->getPosition(), (Vec2{102, 157}));
  EXPECT_EQ(v->nodes().sprayParticle->fileName(), "Spreypar1.plist");
  EXPECT_EQ(v->nodes().traySpikes[0]->getParent(), v->nodes().spikeTray);
  EXPECT_EQ(v->nodes().homeButton->getLocalZOrder(), 12);
  // Not yet called in. The end of the treatment sets the tag to 1.
  EXPECT_EQ(v->nodes().nextButton->getTag(), -1);
}

// Three different ways of being closed: the mouth layer is invisible, the popup is scaled to 0,
// and the x-ray window has its stencil parked away from the screen.
TEST(View1Scene, LayersAndTheXrayWindowStartClosed) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->nodes().overviewLayer->isVisible());
  EXPECT_FALSE(v->nodes().mouthLayer->isVisible());
  EXPECT_FLOAT_EQ(v->nodes().popupLayer->getScale(), 0);
  EXPECT_EQ(v->nodes().overviewPatient->getParent(), v->nodes().overviewLayer);
  EXPECT_EQ(v->nodes().chair->getParent(), v->nodes().mouthLayer);
  EXPECT_EQ(v->nodes().popupFrame->getParent(), v->nodes().popupLayer);
  // The popup's icons belong to the view, not to the popup layer. Scaling the layer does not touch
  // them, so they must be shown and hidden on their own.
  EXPECT_EQ(v->nodes().popupIcons[0]->getParent(), v);
  EXPECT_EQ(v->nodes().xrayClip->getPosition(), (Vec2{384, 512}));
  EXPECT_EQ(v->nodes().xrayClip->getStencil(), v->nodes().xrayStencil);
  EXPECT_EQ(v->nodes().xrayStencil->getPosition(), kPark);
  // The bounds are in the stencil's own coordinates, so they stay small although the stencil is
  // parked. The window is 429 - 147 = 282 wide and 291 - 55 = 236 high.
  const fw::Rect r = v->nodes().xrayStencil->drawnBounds();
  EXPECT_EQ(r.minX(), 147);
  EXPECT_EQ(r.minY(), 55);
  EXPECT_EQ(r.maxX(), 429);
  EXPECT_EQ(r.maxY(), 291);
  EXPECT_EQ(v->nodes().skeleton->getParent(), v->nodes().xrayClip);
}

TEST(View1Scene, SqueezedForTallScreensWithTheHudRaised) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  // The squeeze and offsets below belong to the tall-screen case, so this flag is checked first to
  // explain a failure in them.
  EXPECT_TRUE(IPhone5);
  EXPECT_FLOAT_EQ(v->getScaleY(), 0.8f);
  // Only the height is squeezed. The width keeps its full scale.
  EXPECT_FLOAT_EQ(v->getScaleX(), 1.0f);
  EXPECT_EQ(v->getPositionY(), 100);
  EXPECT_EQ(patienttest::stateOf(*v, "hudOffsetY"), 120);
  EXPECT_EQ(patienttest::stateOf(*v, "nextOffsetY"), 120);
  EXPECT_NE(v->findNodeByName("runner"), nullptr);
}

// memberValue() gives each member as text, whatever its type, which is why numbers and flags are
// compared with strings.
TEST(View1Scene, FreshStateAndMembersForTheDriver) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->memberValue("sceneName"), "View1");
  EXPECT_EQ(v->memberValue("step"), "0");
  // The scene starts out busy and the first arming clears this flag, so a tool tapped earlier is
  // ignored.
  EXPECT_EQ(v->memberValue("toolBusy"), "1");
  EXPECT_EQ(v->memberValue("toolInHand"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // Streaming the name into the check tells which member failed, since the loop shares one line.
  for (const char* m :
       {"progressCount", "holdingSpike", "heldSpikeNo", "loopPlaying", "loopSoundId", "hudLock"}) {
    EXPECT_EQ(v->memberValue(m), "0") << m;
  }
  EXPECT_EQ(v->memberValue("hudOffsetY"), "120");
  EXPECT_EQ(v->memberValue("nextOffsetY"), "120");
  // An unknown name yields an empty optional rather than "0", so a misspelt member cannot pass for
  // one at rest.
  EXPECT_FALSE(v->memberValue("noSuchMember").has_value());
}

TEST(View1Scene, GermsRockWithTheirOwnTimes) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  // A single action per germ keeps the rocking going. A second one would fight over the same
  // rotation.
  for (fw::Sprite* germ : v->nodes().germs) EXPECT_EQ(germ->getNumberOfRunningActions(), 1u);
  // Early enough that all three are still on their first swing to the negative side and short of
  // its end.
  g.wait(0.3);
  for (fw::Sprite* germ : v->nodes().germs) {
    EXPECT_LT(germ->getRotation(), 0);
    EXPECT_GT(germ->getRotation(), -10);
  }
  // By now the germs have drifted apart, so only the common range can be checked, with half a
  // degree to spare at either end.
  g.wait(1.5);
  for (fw::Sprite* germ : v->nodes().germs) {
    EXPECT_GE(germ->getRotation(), -10.5f);
    EXPECT_LE(germ->getRotation(), 10.5f);
  }
}

TEST(View1Scene, NothingReactsBeforeTheFirstArming) {
  Game g;
  View1* v = g.view();
  ASSERT_NE(v, nullptr);
  // 0.1 s before the arming. The tap hits the patient squarely and must still do nothing.
  g.wait(0.6);
  g.tap({383, 566});
  EXPECT_EQ(patienttest::stateOf(*v, "step"), 0);
  EXPECT_TRUE(v->nodes().overviewLayer->isVisible());
  EXPECT_EQ(g.hint(), nullptr);
  // Six frames at 60 a second are the missing 0.1 s.
  g.frames(6);  // 0.7 s
  // The marker is an opacity value: arming writes it into the node, and the node's opacity tells
  // whether it may be tapped.
  EXPECT_EQ(v->nodes().overviewPatient->getOpacity(), kMarkedReady);
  EXPECT_FALSE(patienttest::stateOf(*v, "toolBusy"));
  // The hint was null before the arming, so the pointer is checked before it is used.
  ASSERT_NE(g.hint(), nullptr);
  EXPECT_EQ(g.hint()->getPosition(), (Vec2{383, 566}));
}
