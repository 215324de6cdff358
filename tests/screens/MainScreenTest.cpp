/*
 * Drives the main screen through simulated taps and counted frames, 60 to the second, and checks
 * its nodes, its queue of patients and what it logs and plays. The fixture launches the engine,
 * writes the patient queue and unlock table into globals, and then builds the screen again so that
 * it reads them. Tests tap a node, advance frames and compare state at known moments of an
 * animation. Taking the log or the sounds also empties them, so the order of these reads decides
 * which lines an assertion sees. The globals outlive a screen, which is why several tables of
 * cases reset them before opening the next one.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ScreenRegistry.h"
#include "bridges/BuildSettings.h"
#include "bridges/ParentalGate.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "tests/harness/GameRun.h"

namespace {

using Lines = std::vector<std::string>;

// 0.5 s wait and 5.0 s walk.
constexpr int kWalkFrames = 330;
// At 60 frames a second this is one popup opening or closing, and also the wait before the walk
// starts, so the walk itself covers frames 30 to 330.
constexpr int kHalfSecond = 30;

bool contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MainScreenRun : public GameRun {
 protected:
  // A main screen built on this queue with these patients unlocked; log and sounds cleared.
  void openMain(std::vector<int> queue = {3, 2, 1, 4}, const std::string& ads = "",
                std::vector<int> unlocked = {}) {
    // One engine at a time: a table of cases starts each case afresh.
    stop();
    useHeadlessAdsDefaults();
    // The launch builds a main screen of its own and can deal a queue from the seed. The globals
    // are therefore written after it, and rebuild() makes the screen that the test really looks
    // at. The fixed seed keeps runs repeatable.
    launch(Launch().start("MainScreen").seed(7).ads(ads));
    CURRENTCHARNO = std::move(queue);
    // The table is indexed by patient number, not by slot. Entries are only switched on here, so
    // one left on by an earlier case stays on unless the test calls resetGlobals() first.
    for (int n : unlocked) LVLVIDCHK[n] = true;
    rebuild();
  }
  // A fresh main screen, as the loading screen would hand over to.
  void rebuild() {
    director().replaceScene(createScreen("MainScreen"), 0);
    // One frame lets the replacement take effect before the scene name is read. The ASSERT below
    // leaves only this helper when it fails, so the calling test still runs on.
    runner().frames(1);
    ASSERT_EQ(sceneName(), "MainScreen");
    runner().takeLog();
    runner().takeSounds();
  }

  // The centre of a node in world (view) coordinates.
  fw::Vec2 centre(const std::string& name) {
    // The conversion includes the transforms of the parents, such as the root's scale and the pan
    // of the scenery, so the result holds only for the moment of the call. A missing node gives a
    // default point instead of a crash.
    fw::Node* n = node(name);
    if (n == nullptr) return {};
    const fw::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  void tapNode(const std::string& name) { runner().tap(centre(name)); }

  // Effect files played since the last take.
  Lines effects() {
    Lines out;
    for (const std::string& line : runner().takeSounds()) {
      // A line reads "effect", the file name and then any further fields. The name starts at index
      // 7 and ends at the next space. With no further space the count is huge and substr stops at
      // the end of the line. Other sound lines, such as volume changes, are dropped but still
      // consumed, so a test that needs them must call takeSounds() itself.
      if (line.rfind("effect ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
    }
    return out;
  }
  // Platform log since the last take, without the banner and reward polls of every frame.
  Lines events() {
    Lines out;
    for (const std::string& line : runner().takeLog()) {
      // These two polls would otherwise make exact comparisons of the log depend on how many
      // frames had run.
      if (line == "java FacebookAdsActivity.BannerHeight()" ||
          line == "java FacebookAdsActivity.ISREWARDGRANT()") {
        continue;
      }
      out.push_back(line);
    }
    return out;
  }
  // Members are compared as text. "none" means that there is no root to ask, and "?" that the root
  // knows no member of that name, so neither can pass for a real value such as "0".
  std::string member(const std::string& name) {
    fw::Node* r = root();
    return r != nullptr ? r->memberValue(name).value_or("?") : "none";
  }
  // This and the two helpers below need a node that exists, since they use the result of node()
  // directly.
  int opacity(const std::string& name) { return node(name)->getOpacity(); }
  bool visible(const std::string& name) { return node(name)->isVisible(); }
  std::string picture(const std::string& name) { return node(name)->pictureName(); }
};

// Checks the freshly built, idle screen: both popups are present from the start but scaled to 0
// with their dims at opacity 0, so opening one only has to animate nodes that already exist.
TEST_F(MainScreenRun, BuildsEveryMemberWhereTheLayoutSays) {
  openMain();
  struct Row {
    const char* name;
    const char* parent;
    const char* picture;
    fw::Vec2 position;
    float scale;
    int z;
  };
  const Row rows[] = {
      {"sceneryLayer", "MainScreen", "", {0, 0}, 1, 0},
      {"backdrop", "sceneryLayer", "Plov_MS_BG.jpg", {0, 512}, 1, 0},
      {"waitingChair", "sceneryLayer", "Plov_MS_Chair.png", {370, 660}, 1, 0},
      {"walkingPatient", "sceneryLayer", "Plov_MS_AnimalS1.png", {200, 435}, 1, 0},
      {"door", "sceneryLayer", "Plov_MS_DoorC.png", {1730, 515}, 1, 0},
      {"exitDim", "MainScreen", "QPop_BG.png", {384, 512}, 1, 10},
      {"exitPanel", "MainScreen", "QPop_Back.png", {384, 512}, 0, 10},
      {"exitText", "exitPanel", "QPop_Text.png", {250, 240}, 1, 0},
      {"exitNo", "exitPanel", "QPop_No.png", {360, 75}, 1, 0},
      {"exitYes", "exitPanel", "QPop_Yes.png", {145, 75}, 1, 0},
      {"title", "MainScreen", "Plov_MS_Title.png", {425, 335}, 1, 0},
      {"menuSoundButton", "MainScreen", "Plov_MS_Sound.png", {205, 125}, 1, 0},
      {"moreButton", "MainScreen", "Plov_MS_More.png", {330, 125}, 1, 0},
      {"shareButton", "MainScreen", "Plov_MS_Share.png", {455, 125}, 1, 0},
      {"rateButton", "MainScreen", "Plov_MS_Rate.png", {580, 125}, 1, 0},
      {"privacyButton", "MainScreen", "Plov_MS_Privacy.png", {100, 975}, 1, 0},
      {"rewardDim", "MainScreen", "RVA_Pop_Bg.png", {384, 512}, 1, 100},
      {"rewardPanel", "MainScreen", "RVA_Pop_Popup.png", {384, 512}, 0, 100},
      {"rewardText", "rewardPanel", "RVA_Pop_TextL.png", {250, 240}, 1, 100},
      {"watchButton", "rewardPanel", "RVA_Pop_Watch.png", {357, 70}, 1, 100},
      {"cancelButton", "rewardPanel", "RVA_Pop_Cancle.png", {148, 70}, 1, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fw::Node* n = node(r.name);
    // ASSERT rather than EXPECT, because the lines below dereference the node and its parent.
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->getParent(), nullptr);
    EXPECT_EQ(n->getParent()->getName(), r.parent);
    EXPECT_EQ(n->pictureName(), r.picture);
    EXPECT_EQ(n->getPosition(), r.position);
    EXPECT_FLOAT_EQ(n->getScaleX(), r.scale);
    EXPECT_FLOAT_EQ(n->getScaleY(), r.scale);
    EXPECT_EQ(n->getLocalZOrder(), r.z);
  }
  // Anchored at the middle of its left edge, the backdrop begins at x 0 of the scenery layer and
  // extends to the right, which is where the walk pans to.
  EXPECT_EQ(node("backdrop")->getAnchorPoint(), (fw::Vec2{0, 0.5f}));
  EXPECT_FALSE(visible("walkingPatient"));
  EXPECT_EQ(opacity("exitDim"), 0);
  EXPECT_EQ(opacity("rewardDim"), 0);
  // The closed reward panel is hidden by its scale, not its opacity. Its opacity serves as a state
  // marker, and 255 is the value at rest.
  EXPECT_EQ(opacity("rewardPanel"), 255);
  // The screen adaptation ran on the root layer.
  EXPECT_FLOAT_EQ(root()->getScaleY(), 0.8f);
  EXPECT_FLOAT_EQ(root()->getPositionY(), 100);
  EXPECT_EQ(member("sceneName"), "MainScreen");
  EXPECT_EQ(member("picked"), "0");
  EXPECT_EQ(member("pendingSlot"), "0");
  // The three slots flattened to x,y pairs: 130,750 then 375,750 then 620,750.
  EXPECT_EQ(member("slotPositions"), "130,750,375,750,620,750");
}

// Uses the screen as launched rather than openMain(), which would overwrite the dealt queue. The
// globals are cleared between cases so that each launch deals again from its own seed.
TEST_F(MainScreenRun, PatientRowFollowsEachDeal) {
  struct Case {
    std::uint64_t seed;
    std::vector<int> queue;
  };
  // The seeds that draw r = 1, 2 and 3.
  const Case cases[] = {{7, {3, 2, 1, 4}}, {1, {4, 2, 1, 3}}, {2, {3, 1, 4, 2}}};
  const fw::Vec2 slots[3] = {{130, 750}, {375, 750}, {620, 750}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    stop();
    resetGlobals();
    launch(Launch().start("MainScreen").seed(c.seed));
    ASSERT_EQ(CURRENTCHARNO, c.queue);
    for (int i = 0; i < 3; ++i) {
      const std::string pic = "patientPictures[" + std::to_string(i) + "]";
      const std::string lock = "patientLocks[" + std::to_string(i) + "]";
      // The first three of the queue fill the slots from left to right. With seed 7 the queue is
      // 3, 2, 1, 4: the slots show patients 3, 2 and 1, only slot 1 is locked because 2 is even,
      // and patient 4 stays out of sight.
      const int n = c.queue[i];
      EXPECT_EQ(picture(pic), "Plov_MS_Animal" + std::to_string(n) + ".png");
      EXPECT_EQ(node(pic)->getTag(), n);
      EXPECT_EQ(node(pic)->getPosition(), slots[i]);
      EXPECT_EQ(node(pic)->getParent()->getName(), "sceneryLayer");
      EXPECT_EQ(node(lock)->getParent(), node(pic));
      EXPECT_EQ(picture(lock), "UI_VidBtn.png");
      EXPECT_EQ(node(lock)->getLocalZOrder(), 5);
      // Centred on the picture.
      const fw::Size s = node(pic)->getContentSize();
      EXPECT_EQ(node(lock)->getPosition(), (fw::Vec2{s.width / 2, s.height / 2}));
      EXPECT_EQ(visible(lock), n % 2 == 0) << "patient " << n;
    }
    // The fourth in the queue is not shown at all.
    const std::string hidden = "Plov_MS_Animal" + std::to_string(c.queue[3]) + ".png";
    EXPECT_EQ(director().getRunningScene()->findNodeByName("patientPictures[3]"), nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(picture("patientPictures[" + std::to_string(i) + "]"), hidden);
    }
  }
}

TEST_F(MainScreenRun, LocksFollowTheUnlockedPatients) {
  struct Case {
    std::vector<int> unlocked;
    bool lock0, lock1, lock2;  // queue 4, 2, 1, 3
  };
  // A lock shows for an even patient that is not in the unlock table. With {2} unlocked and the
  // queue 4, 2, 1, 3, slot 0 keeps its lock for patient 4, slot 1 loses it, and slot 2 holds the
  // odd patient 1 and has none.
  const Case cases[] = {
      {{}, true, true, false},
      {{2}, true, false, false},
      {{4}, false, true, false},
      {{2, 4}, false, false, false},
      // Odd patients never carry a lock, whatever the table says.
      {{1, 3}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.unlocked));
    resetGlobals();
    openMain({4, 2, 1, 3}, "", c.unlocked);
    EXPECT_EQ(visible("patientLocks[0]"), c.lock0);
    EXPECT_EQ(visible("patientLocks[1]"), c.lock1);
    EXPECT_EQ(visible("patientLocks[2]"), c.lock2);
  }
}

TEST_F(MainScreenRun, WithoutADealtQueueTheSlotsStayEmpty) {
  // An explicit {} is an empty queue, not the default argument. Building the screen does not deal
  // a new one, as the last line of the test confirms.
  openMain({});
  for (int i = 0; i < 3; ++i) {
    const std::string pic = "patientPictures[" + std::to_string(i) + "]";
    EXPECT_EQ(picture(pic), "");
    EXPECT_EQ(node(pic)->getTag(), 0);
    EXPECT_FALSE(visible("patientLocks[" + std::to_string(i) + "]"));
    // The picture nodes exist even without a patient. Tapping one must neither play a sound nor
    // start a walk.
    runner().tap(centre(pic));
  }
  EXPECT_EQ(member("picked"), "0");
  EXPECT_EQ(effects(), Lines{});
  EXPECT_EQ(CURRENTCHARNO, std::vector<int>{});
}

TEST_F(MainScreenRun, PickingAnUnlockedPatientWalksToTheDoorAndHandsOverToItsScene) {
  openMain({3, 2, 1, 4});
  tapNode("patientPictures[2]");
  EXPECT_EQ(effects(), (Lines{"ToolTapSFX.mp3"}));
  EXPECT_TRUE(contains(events(), "input off"));
  EXPECT_FALSE(director().getEventDispatcher().isEnabled());
  EXPECT_EQ(member("picked"), "1");
  // The queue rotates at the moment of the tap, not when the walk ends: patient 1 leaves slot 2
  // and goes to the back, so 3, 2, 1, 4 becomes 3, 2, 4, 1.
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 4, 1}));
  EXPECT_FALSE(visible("patientPictures[2]"));
  EXPECT_TRUE(visible("walkingPatient"));
  EXPECT_EQ(picture("walkingPatient"), "Plov_MS_AnimalS1.png");

  // frame -> pan x, walker x, walker y, door picture
  struct Sample {
    int frame;
    float panX, walkX, walkY;
    const char* door;
  };
  // After the 30 frames of waiting, everything moves evenly over 300 frames: the pan by -1214, the
  // walker by 1530 across and 100 up. At frame 180 half is done, so the pan is -607 and the walker
  // stands at 200 + 765 = 965 and 435 + 50 = 485. The door opens at frame 270, which is 240/300 of
  // the walk; frame 269 pins down that it is not a frame earlier.
  const Sample samples[] = {
      {30, 0, 200, 435, "Plov_MS_DoorC.png"},
      {180, -607, 965, 485, "Plov_MS_DoorC.png"},
      {269, -1214.0f * 239 / 300, 200 + 1530.0f * 239 / 300, 435 + 100.0f * 239 / 300,
       "Plov_MS_DoorC.png"},
      {270, -971.2f, 1424, 515, "Plov_MS_DoorO.png"},
      {329, -1214.0f * 299 / 300, 1724.9f, 534.67f, "Plov_MS_DoorO.png"},
  };
  int at = 0;
  for (const Sample& s : samples) {
    // Sample frames count from the tap, so only the difference from the previous sample is run.
    runner().frames(s.frame - at);
    at = s.frame;
    SCOPED_TRACE("frame " + std::to_string(s.frame));
    ASSERT_EQ(sceneName(), "MainScreen");
    EXPECT_NEAR(node("sceneryLayer")->getPositionX(), s.panX, 0.5);
    EXPECT_NEAR(node("walkingPatient")->getPositionX(), s.walkX, 0.5);
    EXPECT_NEAR(node("walkingPatient")->getPositionY(), s.walkY, 0.5);
    EXPECT_EQ(picture("door"), s.door);
  }
  // Fetched before the handover, because afterwards node() would look in the new screen. The
  // pointer is read during the fade, to see that the door closed as the patient went through.
  fw::Node* oldDoor = node("door");
  runner().frames(kWalkFrames - at);
  EXPECT_EQ(oldDoor->pictureName(), "Plov_MS_DoorC.png");
  EXPECT_TRUE(director().isInTransition());
  EXPECT_EQ(sceneName(), "View1");
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 4, 1}));
  // The end of the fade gives input back.
  events();
  runner().frames(kHalfSecond);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(contains(events(), "input on"));
  EXPECT_TRUE(director().getEventDispatcher().isEnabled());
}

TEST_F(MainScreenRun, PickRotatesTheQueue) {
  struct Case {
    std::vector<int> queue;
    int slot;
    std::vector<int> after;
  };
  // The picked patient moves to the end and those behind it close up. Slot 1 of 3, 1, 4, 2 picks
  // patient 1 and leaves 3, 4, 2, 1.
  const Case cases[] = {
      {{3, 2, 1, 4}, 0, {2, 1, 4, 3}},
      {{3, 2, 1, 4}, 2, {3, 2, 4, 1}},
      {{3, 1, 4, 2}, 1, {3, 4, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.queue) + " slot " + std::to_string(c.slot));
    resetGlobals();
    openMain(c.queue);
    tapNode("patientPictures[" + std::to_string(c.slot) + "]");
    EXPECT_EQ(member("picked"), "1");
    EXPECT_EQ(CURRENTCHARNO, c.after);
    EXPECT_EQ(picture("walkingPatient"),
              "Plov_MS_AnimalS" + std::to_string(c.queue[c.slot]) + ".png");
    // Always from the same place, whichever slot was picked.
    EXPECT_EQ(node("walkingPatient")->getPosition(), (fw::Vec2{200, 435}));
  }
}

TEST_F(MainScreenRun, TouchesAndBackKeyDuringTheWalkChangeNothing) {
  openMain({3, 2, 1, 4});
  // Screen points are taken before the walk, because the scenery pans under them later and
  // centre() would then give other places.
  const fw::Vec2 lockedPatient = centre("patientPictures[1]");
  const fw::Vec2 rate = centre("rateButton");
  const fw::Vec2 sound = centre("menuSoundButton");
  tapNode("patientPictures[2]");
  effects();
  events();
  // Five rounds of 40 frames use up 200 of the 330, so every touch falls inside the walk. The 130
  // frames run at the end must still reach the new scene on time, which shows that nothing delayed
  // or restarted it.
  for (int i = 0; i < 5; ++i) {
    runner().frames(40);
    runner().tap(lockedPatient);
    runner().tap(rate);
    runner().tap(sound);
    runner().keyBack();
  }
  // Empty lists prove more than unchanged members: a tap that played a click or asked the platform
  // for something would show here.
  EXPECT_EQ(effects(), Lines{});
  EXPECT_EQ(events(), Lines{});
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(opacity("exitDim"), 0);
  EXPECT_EQ(opacity("rewardPanel"), 255);
  EXPECT_EQ(member("pendingSlot"), "0");
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 4, 1}));
  runner().frames(kWalkFrames - 200);
  EXPECT_EQ(sceneName(), "View1");
}

// Puts a screen's factory back when the test ends.
class ScreenOverride {
 public:
  // The old factory is saved before the new one is registered. name_ must stay declared before
  // saved_, since members are initialised in order of declaration and saved_ is looked up through
  // name_; the parameter has been moved from by then.
  ScreenOverride(std::string name, ScreenFactory factory)
      : name_(std::move(name)), saved_(findScreen(name_)) {
    registerScreen(name_, factory);
  }
  ~ScreenOverride() { registerScreen(name_, saved_); }

 private:
  std::string name_;
  ScreenFactory saved_;
};

TEST_F(MainScreenRun, MissingPatientSceneLeavesAUsableWaitingRoom) {
  // Patient 3's scene is not there (a factory that makes nothing, as for a scene not built yet).
  ScreenOverride missing(
      "View3", +[]() -> std::shared_ptr<fw::Scene> { return nullptr; });
  openMain({3, 2, 1, 4});
  tapNode("patientPictures[0]");
  // The rotation has already happened here, so the failed handover has something to undo: 2, 1, 4,
  // 3 must become 3, 2, 1, 4 again.
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{2, 1, 4, 3}));
  events();
  runner().frames(kWalkFrames);
  const Lines log = events();
  // The whole log is compared: one warning, then input given back. Without "input on" the screen
  // would look right but ignore every touch, as the pick had switched input off.
  EXPECT_EQ(log, (Lines{"android W fangwick: no scene for patient 3; staying in the waiting room",
                        "input on"}));
  runner().frames(2);
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(director().getEventDispatcher().isEnabled());
  // Back as it was before the pick.
  EXPECT_EQ(member("picked"), "0");
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 1, 4}));
  EXPECT_TRUE(visible("patientPictures[0]"));
  EXPECT_FALSE(visible("walkingPatient"));
  EXPECT_EQ(node("walkingPatient")->getPosition(), (fw::Vec2{200, 435}));
  EXPECT_EQ(node("sceneryLayer")->getPosition(), (fw::Vec2{0, 0}));
  EXPECT_EQ(picture("door"), "Plov_MS_DoorC.png");

  // The screen still works: the back key opens the exit popup, and another patient can go.
  runner().keyBack();
  runner().frames(kHalfSecond);
  EXPECT_EQ(opacity("exitDim"), 255);
  tapNode("exitNo");
  runner().frames(kHalfSecond + 1);
  EXPECT_EQ(opacity("exitDim"), 0);
  // The last part needs a real scene to hand over to, so it is skipped when none is registered for
  // patient 1.
  if (findScreen("View1") == nullptr) return;
  tapNode("patientPictures[2]");
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 4, 1}));
  runner().frames(kWalkFrames);
  EXPECT_EQ(sceneName(), "View1");
}

TEST_F(MainScreenRun, LockedPatientOpensTheRewardPopupInsteadOfWalking) {
  openMain({3, 2, 1, 4});
  tapNode("patientPictures[1]");
  EXPECT_EQ(effects(), (Lines{"ToolTapSFX.mp3"}));
  EXPECT_EQ(member("picked"), "0");
  // pendingSlot counts from 1 so that 0 can mean none: a tap on patientPictures[1] stores 2. The
  // queue does not rotate, since nobody has been picked.
  EXPECT_EQ(member("pendingSlot"), "2");
  EXPECT_EQ(CURRENTCHARNO, (std::vector<int>{3, 2, 1, 4}));
  EXPECT_FALSE(visible("walkingPatient"));
  // The marker changes with the tap itself, before any frame runs. It reads as used while the
  // popup opens or closes and as ready once its buttons may answer.
  EXPECT_EQ(opacity("rewardPanel"), kMarkedUsed);

  // While it opens, nothing else answers: not a link, not the unlocked patient, not the key.
  runner().frames(10);
  tapNode("rateButton");
  tapNode("patientPictures[0]");
  runner().keyBack();
  EXPECT_EQ(member("picked"), "0");
  EXPECT_EQ(effects(), Lines{});
  EXPECT_EQ(events(), Lines{});

  runner().frames(kHalfSecond - 10);
  EXPECT_EQ(opacity("rewardPanel"), kMarkedReady);
  EXPECT_FLOAT_EQ(node("rewardPanel")->getScale(), 1.0f);
  EXPECT_EQ(opacity("rewardDim"), 255);
  // Open: only its own buttons answer; the back key does nothing.
  runner().keyBack();
  tapNode("patientPictures[0]");
  runner().frames(1);
  EXPECT_EQ(opacity("exitDim"), 0);
  EXPECT_EQ(member("picked"), "0");

  tapNode("cancelButton");
  EXPECT_EQ(effects(), (Lines{"ToolTapSFX.mp3"}));
  EXPECT_EQ(opacity("rewardPanel"), kMarkedUsed);
  runner().frames(kHalfSecond);
  EXPECT_EQ(opacity("rewardPanel"), 255);
  EXPECT_FLOAT_EQ(node("rewardPanel")->getScale(), 0.0f);
  EXPECT_EQ(opacity("rewardDim"), 0);
  EXPECT_TRUE(visible("patientLocks[1]"));
  // Cancelling leaves patient 2 locked in the table as well as on the screen.
  EXPECT_FALSE(LVLVIDCHK[2]);
}

TEST_F(MainScreenRun, WatchShowsWhicheverVideoIsReady) {
  struct Case {
    const char* ads;
    Lines calls;  // after the watch tap
    bool grantNeeded;
    bool unlocks;
  };
  // The sources are asked in a fixed order and the first one ready is shown. The first network
  // unlocks only after a separate grant, while the second unlocks within a frame of being shown.
  // With neither ready the player gets a message and the lock stays.
  const Case cases[] = {
      {"rewarded=1",
       {"java FacebookAdsActivity.IsRewardedLoaded()",
        "java FacebookAdsActivity.ShowRewardedVideoAd()"},
       true,
       true},
      {"unity-rewarded=1",
       {"java FacebookAdsActivity.IsRewardedLoaded()",
        "java UnityAdsJNI.UnityAdsIsReady(\"rewardedVideo\")",
        "java UnityAdsJNI.UnityAdsIsReady(\"rewardedVideo\")",
        "java UnityAdsJNI.UnityAdsShow(\"rewardedVideo\")"},
       false,
       true},
      {"",
       {"java FacebookAdsActivity.IsRewardedLoaded()",
        "java UnityAdsJNI.UnityAdsIsReady(\"rewardedVideo\")",
        "java FacebookAdsActivity.ShowMessage()"},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ads ") + c.ads);
    resetGlobals();
    openMain({4, 2, 1, 3}, c.ads);
    tapNode("patientPictures[1]");
    runner().frames(kHalfSecond);
    // Drops the click of the patient tap, so that the next read holds only the click of the watch
    // button.
    effects();
    tapNode("watchButton");
    EXPECT_EQ(effects(), (Lines{"ToolTapSFX.mp3"}));
    Lines calls;
    for (const std::string& line : events()) {
      // Only the calls to the Java side are compared, in exact order and including the readiness
      // question that is asked twice; other log lines are ignored.
      if (line.rfind("java ", 0) == 0) calls.push_back(line);
    }
    EXPECT_EQ(calls, c.calls);
    runner().frames(1);
    if (c.grantNeeded) {
      // Nothing until the network reports the video earned.
      runner().frames(20);
      EXPECT_TRUE(visible("patientLocks[1]"));
      desktopJavaSide().grant();
      runner().frames(1);
    }
    EXPECT_EQ(visible("patientLocks[1]"), !c.unlocks);
    // In the queue 4, 2, 1, 3 slot 1 holds patient 2, so entry 2 changes. Entry 4, the other
    // locked patient, must not.
    EXPECT_EQ(LVLVIDCHK[2], c.unlocks);
    EXPECT_TRUE(visible("patientLocks[0]"));
    EXPECT_FALSE(LVLVIDCHK[4]);
    EXPECT_FALSE(ISREWARDLOADED);
    runner().frames(kHalfSecond);
    // This read covers the half second of closing too, so the message may come at any point since
    // the previous read.
    EXPECT_EQ(contains(events(), "messagebox Congratulations: You Have Unlocked New Level!"),
              c.unlocks);
    // The popup has closed either way.
    EXPECT_EQ(opacity("rewardPanel"), 255);
    EXPECT_FLOAT_EQ(node("rewardPanel")->getScale(), 0.0f);
    if (c.unlocks) {
      // Unlocked for the rest of the run: a later main screen has no lock either, and the
      // patient can be picked now.
      rebuild();
      EXPECT_FALSE(visible("patientLocks[1]"));
      EXPECT_TRUE(visible("patientLocks[0]"));
      tapNode("patientPictures[1]");
      EXPECT_EQ(member("picked"), "1");
    }
  }
}

// Cancelling the first popup must not leave its slot as the receiver. Slot 1 (patient 2) is opened
// and cancelled, then slot 0 (patient 4) is opened and watched, so entry 4 is set and entry 2 is
// not.
TEST_F(MainScreenRun, RewardGoesToTheLastPopupOpened) {
  openMain({4, 2, 1, 3}, "unity-rewarded=1");
  tapNode("patientPictures[1]");
  runner().frames(kHalfSecond);
  tapNode("cancelButton");
  runner().frames(kHalfSecond);
  tapNode("patientPictures[0]");
  EXPECT_EQ(member("pendingSlot"), "1");
  runner().frames(kHalfSecond);
  tapNode("watchButton");
  runner().frames(1);
  EXPECT_FALSE(visible("patientLocks[0]"));
  EXPECT_TRUE(visible("patientLocks[1]"));
  EXPECT_TRUE(LVLVIDCHK[4]);
  EXPECT_FALSE(LVLVIDCHK[2]);
}

TEST_F(MainScreenRun, GrantWithoutAnOpenedPopupUnlocksNothing) {
  openMain({4, 2, 1, 3});
  desktopJavaSide().grant();
  // With no slot pending the grant is still consumed, so it cannot unlock a patient whose popup is
  // opened later. The last line checks that none is left waiting.
  runner().frames(kHalfSecond + 1);
  EXPECT_TRUE(visible("patientLocks[0]"));
  EXPECT_TRUE(visible("patientLocks[1]"));
  EXPECT_FALSE(ISREWARDLOADED);
  const Lines log = events();
  EXPECT_FALSE(contains(log, "messagebox Congratulations: You Have Unlocked New Level!"));
  EXPECT_EQ(desktopJavaSide().pendingGrants(), 0);
}

TEST_F(MainScreenRun, BackKeyOpensTheExitPopupWithAnInterstitial) {
  struct Case {
    const char* ads;
    Lines calls;
  };
  // The interstitial is optional: when neither network has one, both are asked, nothing is shown,
  // and the exit popup opens all the same.
  const Case cases[] = {
      {"interstitial=1",
       {"java FacebookAdsActivity.IsInterstitalLoaded()",
        "java FacebookAdsActivity.ShowInterstitialAd()"}},
      {"unity-fullscreen=1",
       {"java FacebookAdsActivity.IsInterstitalLoaded()",
        "java UnityAdsJNI.UnityAdsIsReady(\"FullScreenAd\")",
        "java UnityAdsJNI.UnityAdsIsReady(\"FullScreenAd\")",
        "java UnityAdsJNI.UnityAdsShow(\"FullScreenAd\")"}},
      {"",
       {"java FacebookAdsActivity.IsInterstitalLoaded()",
        "java UnityAdsJNI.UnityAdsIsReady(\"FullScreenAd\")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ads ") + c.ads);
    resetGlobals();
    openMain({3, 2, 1, 4}, c.ads);
    runner().keyBack();
    // Read before any frame runs, so the ad calls belong to the key press itself.
    EXPECT_EQ(events(), c.calls);
    runner().frames(1);
    EXPECT_EQ(effects(), (Lines{"ZoomSFX.mp3"}));
    EXPECT_GT(opacity("exitDim"), 0);
    runner().frames(kHalfSecond);
    EXPECT_EQ(opacity("exitDim"), 255);
    EXPECT_FLOAT_EQ(node("exitPanel")->getScale(), 1.0f);
    // Open: a second back key and taps beside its buttons do nothing.
    runner().keyBack();
    tapNode("patientPictures[2]");
    tapNode("rateButton");
    EXPECT_EQ(events(), Lines{});
    EXPECT_EQ(effects(), Lines{});
    EXPECT_EQ(member("picked"), "0");

    tapNode("exitNo");
    runner().frames(1);
    // The click comes from the button and the zoom from the panel closing, in that order.
    EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3", "ZoomSFX.mp3"}));
    runner().frames(kHalfSecond);
    EXPECT_EQ(opacity("exitDim"), 0);
    EXPECT_FLOAT_EQ(node("exitPanel")->getScale(), 0.0f);
    EXPECT_FALSE(director().hasEnded());
    // Closed: the screen answers again.
    tapNode("rateButton");
    EXPECT_TRUE(contains(events(), std::string("openurl ") + BuildSettings::storeUrl));
  }
}

TEST_F(MainScreenRun, ExitYesEndsTheProgram) {
  openMain();
  runner().keyBack();
  runner().frames(kHalfSecond + 1);
  // Both logs are emptied after the popup has opened, so the click and the "end" line can only
  // come from the yes button.
  effects();
  events();
  tapNode("exitYes");
  EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3"}));
  EXPECT_TRUE(contains(events(), "end"));
  EXPECT_TRUE(director().hasEnded());
}

// The ways out of the game: each button and what the platform is asked for.
struct WayOut {
  const char* button;
  std::string line;
};
std::vector<WayOut> waysOut() {
  return {
      {"rateButton", std::string("openurl ") + BuildSettings::storeUrl},
      {"moreButton", std::string("openurl ") + BuildSettings::developerUrl},
      {"privacyButton", std::string("openurl ") + BuildSettings::privacyUrl},
      {"shareButton", std::string("share text=Try New Fangwick title=Fangwick image= link=") +
                          BuildSettings::storeUrl},
  };
}

// Each tap must log exactly one line, the request itself. The button shrinks to 0.9 in 6 frames
// and is back at 1.0 after 6 more, and this must finish before the next case starts.
TEST_F(MainScreenRun, ShareAndLinksGoToThePlatform) {
  openMain();
  for (const WayOut& c : waysOut()) {
    SCOPED_TRACE(c.button);
    tapNode(c.button);
    EXPECT_EQ(events(), Lines{c.line});
    EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3"}));
    runner().frames(6);
    EXPECT_NEAR(node(c.button)->getScale(), 0.9f, 1e-4);
    runner().frames(6);
    EXPECT_NEAR(node(c.button)->getScale(), 1.0f, 1e-4);
    // The screen stays as it was.
    EXPECT_EQ(sceneName(), "MainScreen");
    EXPECT_EQ(member("picked"), "0");
  }
}

// With the grown-ups' check on, every way out waits for the hold button held three seconds;
// letting go early, a tap beside the panel or the back key opens nothing.
class ParentalGateRun : public MainScreenRun {
 protected:
  // The switch is set through a free function and does not belong to the fixture, so it is turned
  // off here to keep it from reaching later tests. The base TearDown must still run afterwards.
  void TearDown() override {
    setParentalGateAsked(false);
    MainScreenRun::TearDown();
  }
  // The centre of a part of the check in world coordinates.
  fw::Vec2 gatePart(const std::string& name) {
    // The check hangs in the director's overlay rather than in the screen, so it is looked up
    // there by name. The point {-1, -1} stands for no check showing.
    fw::Node* gate = director().getOverlay()->getChildByName("parentalGate");
    if (gate == nullptr) return {-1, -1};
    fw::Node* panel = gate->getChildByName("gatePanel");
    fw::Node* part = name == "gatePanel" ? panel : panel->getChildByName(name);
    const fw::Size s = part->getContentSize();
    return part->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  void hold(double seconds) {
    const fw::Vec2 p = gatePart("gateHold");
    runner().touchDown(p);
    // The time is cut down to whole frames: 2.5 seconds is 150. The extra frame after the release
    // lets its effect show before the caller looks.
    runner().frames(static_cast<int>(seconds * 60));
    runner().touchUp(p);
    runner().frames(1);
  }
};

TEST_F(ParentalGateRun, EveryWayOutWaitsForTheGrownUpsHold) {
  setParentalGateAsked(true);
  openMain();
  for (const WayOut& c : waysOut()) {
    SCOPED_TRACE(c.button);
    tapNode(c.button);
    // Exact equality matters here: the request to the platform must not appear beside "parental
    // gate shown".
    EXPECT_EQ(events(), Lines{"parental gate shown"});
    EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3"}));
    EXPECT_TRUE(isParentalGateShowing());
    // While it shows, a tap on its panel reaches nothing under it.
    runner().tap(gatePart("gatePanel"));
    EXPECT_EQ(events(), Lines{});
    EXPECT_EQ(effects(), Lines{});
    hold(kParentalGateHoldSeconds - 0.5);
    EXPECT_EQ(events(), Lines{}) << "let go early";
    EXPECT_TRUE(isParentalGateShowing());
    hold(kParentalGateHoldSeconds + 0.1);
    // The request comes after the pass, and it is the one that belongs to the tapped button, so
    // the check remembers what it was holding back.
    EXPECT_EQ(events(), (Lines{"parental gate passed", c.line}));
    EXPECT_FALSE(isParentalGateShowing());
    EXPECT_EQ(sceneName(), "MainScreen");
  }
}

TEST_F(ParentalGateRun, BesideThePanelOrTheBackKeyClosesItWithNothingOpened) {
  setParentalGateAsked(true);
  openMain();
  tapNode("rateButton");
  // A point in the corner of the view, outside the panel.
  runner().tap({5, 5});
  EXPECT_FALSE(isParentalGateShowing());
  tapNode("privacyButton");
  runner().tap(gatePart("gatePanel"));
  EXPECT_TRUE(isParentalGateShowing()) << "a tap on the panel itself keeps it";
  runner().keyBack();
  runner().frames(1);
  EXPECT_FALSE(isParentalGateShowing());
  // The log has not been read since the screen opened, so it holds both rounds: shown and closed
  // by the tap beside, shown and closed by the back key. The tap on the panel adds no line.
  EXPECT_EQ(events(), (Lines{"parental gate shown", "parental gate closed", "parental gate shown",
                             "parental gate closed"}));
  EXPECT_EQ(opacity("exitDim"), 0) << "the back key was the check's";
  // The screen answers again, still through the check.
  tapNode("moreButton");
  EXPECT_TRUE(isParentalGateShowing());
}

TEST_F(ParentalGateRun, TheSettingTurnsItOnAndOffLeavesTheWayOutAsItWas) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    openMain();
    // Written after the screen is built, so the tap has to act on the current setting and not on
    // one read while building.
    fw::userDefaults().setBoolForKey(kParentalGateKey, on);
    tapNode("rateButton");
    EXPECT_EQ(isParentalGateShowing(), on);
    EXPECT_EQ(contains(events(), std::string("openurl ") + BuildSettings::storeUrl), !on);
  }
}

TEST_F(MainScreenRun, SoundButtonSwitchesMusicAndVolumes) {
  openMain();
  tapNode("menuSoundButton");
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(picture("menuSoundButton"), "Plov_MS_Mute.png");
  // Raw sounds are taken because effects() would drop the volume lines, and their place before the
  // click is what is being checked.
  Lines sounds = runner().takeSounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], "musicvolume 0");
  EXPECT_EQ(sounds[1], "effectsvolume 0");
  // The click comes after the switch, so it is silent now.
  EXPECT_EQ(sounds[2].rfind("effect ButtonTapSFX.mp3", 0), 0u);
  EXPECT_EQ(runner().engine().audio().getEffectsVolume(), 0.0f);

  // A later main screen shows the muted picture.
  rebuild();
  // The new screen takes its picture from the MUSIC global. rebuild() has also emptied the sounds,
  // so the next read holds just the second switch.
  EXPECT_EQ(picture("menuSoundButton"), "Plov_MS_Mute.png");

  tapNode("menuSoundButton");
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(picture("menuSoundButton"), "Plov_MS_Sound.png");
  sounds = runner().takeSounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], "musicvolume 1");
  EXPECT_EQ(sounds[1], "effectsvolume 1");
  EXPECT_EQ(sounds[2].rfind("effect ButtonTapSFX.mp3", 0), 0u);
}

TEST_F(MainScreenRun, TitleWobblesOnceAndThenFallsThrough) {
  openMain();
  tapNode("title");
  EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3", "MS_Title1.mp3"}));
  // A slightly lowered opacity marks the title as busy. A tap is ignored until it returns to 255.
  EXPECT_EQ(opacity("title"), 250);
  fw::Node* sparkle = node("titleSparkle");
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->pictureName(), "CompToolPar.plist");
  EXPECT_EQ(sparkle->getLocalZOrder(), 100);
  EXPECT_EQ(sparkle->getPosition(), (fw::Vec2{425, 335}));
  runner().frames(kHalfSecond);
  // The tilt reaches +5 at frame 30, -5 at frame 120 and 0 again at frame 150, when the title can
  // be tapped once more. The second tap at frame 30 must not shift those times.
  EXPECT_NEAR(node("title")->getRotation3D().x, 5, 1e-3);
  // A second tap while it wobbles does not restart it.
  tapNode("title");
  EXPECT_EQ(effects(), Lines{});
  runner().frames(3 * kHalfSecond);
  EXPECT_NEAR(node("title")->getRotation3D().x, -5, 1e-3);
  runner().frames(kHalfSecond);
  EXPECT_EQ(opacity("title"), 255);
  EXPECT_NEAR(node("title")->getRotation3D().x, 0, 1e-3);
  tapNode("title");
  EXPECT_EQ(effects(), (Lines{"ButtonTapSFX.mp3", "MS_Title1.mp3"}));
}

// Only the height changes: down to 0.95 in one second and back to full in the next, while the
// width stays at 1.
TEST_F(MainScreenRun, TitleBreathes) {
  openMain();
  fw::Node* title = node("title");
  runner().frames(60);
  EXPECT_NEAR(title->getScaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(title->getScaleY(), 0.95f, 1e-3);
  runner().frames(60);
  EXPECT_NEAR(title->getScaleY(), 1.0f, 1e-3);
}

// Pictures to look at: the waiting room and its two popups.
TEST_F(MainScreenRun, Shots) {
  // The folder comes from a macro set outside the code. The pictures are not compared with
  // anything; the test only checks that each one could be made.
  const std::filesystem::path dir = FW_SHOT_DIR;
  std::filesystem::create_directories(dir);
  openMain({3, 2, 1, 4});
  runner().frames(1);
  EXPECT_TRUE(runner().shot(dir / "main.png"));
  tapNode("patientPictures[1]");
  runner().frames(kHalfSecond + 1);
  EXPECT_TRUE(runner().shot(dir / "reward.png"));
  tapNode("cancelButton");
  runner().frames(kHalfSecond + 1);
  runner().keyBack();
  runner().frames(kHalfSecond + 1);
  EXPECT_TRUE(runner().shot(dir / "exit.png"));
  tapNode("exitNo");
  runner().frames(kHalfSecond + 1);
  tapNode("patientPictures[2]");
  // Half of the walk is done at frame 180. The 100 frames before the last picture lead to frame
  // 280, ten past the opening of the door, with the walker at 200 + 1530 * 250 / 300 = 1475.
  runner().frames(180);
  EXPECT_TRUE(runner().shot(dir / "walk.png"));
  runner().frames(100);
  EXPECT_TRUE(runner().shot(dir / "door.png"));
}

}  // namespace
