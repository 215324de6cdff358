/*
 * Runs the loading screen frame by frame in the whole game and checks its pictures, its animations
 * and the hand-over to the main screen. A first visit starts with LEVEL 0; the hand-over sets it
 * to 1, and with that a later visit gets another caption and asks the ad networks for an
 * interstitial. LEVEL and REMOVE_AD_FLAG are globals, so a test sets them before the moment that
 * reads them. Calls into Java are read from the runner's log, which is emptied before the stretch
 * under test. Time is counted in frames, 60 to the second, and each wait takes off the frames
 * already run.
 */
#include "engine/Sprite.h"
#include "tests/harness/GameRun.h"

namespace {

using Lines = std::vector<std::string>;

// The hand-over: 3.0 s after the screen was built is frame 180.
constexpr int kHandOverFrame = 180;

// Adds the second visit to the common game harness, since the ads and the other caption appear
// only once LEVEL is 1.
class Loading : public GameRun {
 protected:
  // Leaves the first loading screen for the main screen, then comes back to a new loading
  // screen, as a patient scene's home button would.
  void comeBackLater(const std::string& ads = "") {
    launch(Launch().ads(ads));
    // 220 frames reach past the hand-over at 180 and the 30 frames of its fade, so the main screen
    // stands alone.
    runner().frames(kHandOverFrame + 40);
    ASSERT_EQ(sceneName(), "MainScreen");
    ASSERT_EQ(LEVEL, 1);
    director().replaceScene(createScreen("LoadingScreen"), 0.5f);
    runner().frames(1);
    ASSERT_EQ(sceneName(), "LoadingScreen");
    // With the single frame before it this makes 31 frames since the replacement, the number the
    // hand-over test passes on as built.
    runner().frames(30);
    ASSERT_FALSE(director().isInTransition());
    // Drops what was logged on the way here, so a test sees only the calls that come after.
    runner().takeLog();
  }
  // Frames until the current loading screen's hand-over has run (it was built `built`
  // frames ago).
  void runToHandOver(int built) { runner().frames(kHandOverFrame - built); }
};

TEST_F(Loading, BuildsItsPicturesInOrder) {
  launch();
  fw::Node* layer = root();
  ASSERT_NE(layer, nullptr);
  struct Row {
    const char* name;
    const char* picture;
    fw::Vec2 position;
    float scale;
  };
  const Row rows[] = {
      {"background", "Loading_BG.png", {384, 512}, 1.0f},
      {"logo", "Loading_Logo.png", {384, 550}, 1.0f},
      {"name", "Loading_Name.png", {384, 125}, 1.0f},
      {"caption", "Loading_LoadTxt.png", {350, 15}, 1.3f},
      {"dot1", "Loading_LoadingDot.png", {475, 0}, 1.0f},
      {"dot2", "Loading_LoadingDot.png", {505, 0}, 1.0f},
      {"dot3", "Loading_LoadingDot.png", {535, 0}, 1.0f},
  };
  // The runner comes first, then the rows in creation order, all at z 0.
  const auto& children = layer->getChildren();
  // The runner and the seven rows make eight. Stopping here on another count keeps children[i + 1]
  // below within range.
  ASSERT_EQ(children.size(), 8u);
  EXPECT_EQ(children[0]->getName(), "runner");
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const fw::Node* n = children[i + 1].get();
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(n->getName(), rows[i].name);
    EXPECT_EQ(n->pictureName(), rows[i].picture);
    EXPECT_EQ(n->getPosition(), rows[i].position);
    EXPECT_FLOAT_EQ(n->getScale(), rows[i].scale);
    EXPECT_EQ(n->getLocalZOrder(), 0);
    EXPECT_TRUE(n->isVisible());
  }
}

// The first 30 frames lead from scale 1 into the pulse and don't come back. After that the logo
// swings between 1.3 and 1.2 and the name between 0.9 and 0.8, once in 60 frames.
TEST_F(Loading, LogoAndNamePulseForever) {
  launch();
  fw::Node* logo = node("logo");
  fw::Node* name = node("name");
  // frame -> logo scale, name scale
  const std::vector<std::tuple<int, float, float>> samples = {
      {15, 1.15f, 0.95f}, {30, 1.3f, 0.9f},  {45, 1.25f, 0.85f}, {60, 1.2f, 0.8f},
      {90, 1.3f, 0.9f},   {120, 1.2f, 0.8f}, {150, 1.3f, 0.9f}};
  int at = 0;
  for (const auto& [frame, logoScale, nameScale] : samples) {
    // The samples hold frames since the launch, so only the difference is run: 15, 15, 15, 15,
    // then 30 each. They must stay in rising order.
    runner().frames(frame - at);
    at = frame;
    EXPECT_NEAR(logo->getScale(), logoScale, 1e-4) << "frame " << frame;
    EXPECT_NEAR(name->getScale(), nameScale, 1e-4) << "frame " << frame;
  }
}

// A cycle is 45 frames. The second starts at 45, so dots light at 45, 54 and 63 and go dark at 81;
// each sample from 39 on lies three frames after a change, clear of the exact border.
TEST_F(Loading, DotsBlinkOneAfterAnother) {
  launch();
  fw::Node* dots[3] = {node("dot1"), node("dot2"), node("dot3")};
  // frame -> visible dots. All three start visible; from the second cycle on they light up
  // at 0.0, 0.15 and 0.3 s into each 0.75 s cycle and go dark together at 0.6 s.
  const std::vector<std::pair<int, std::string>> samples = {
      {6, "111"},  {30, "111"}, {39, "000"},  {48, "100"},  {57, "110"}, {66, "111"},
      {84, "000"}, {93, "100"}, {102, "110"}, {111, "111"}, {129, "000"}};
  int at = 0;
  for (const auto& [frame, expected] : samples) {
    runner().frames(frame - at);
    at = frame;
    std::string seen;
    // One digit for each dot in order, so "110" means that only the third is dark.
    for (const fw::Node* d : dots) seen += d->isVisible() ? '1' : '0';
    EXPECT_EQ(seen, expected) << "frame " << frame;
  }
}

struct CaptionCase {
  const char* label;
  int level;
  bool removeAd;
  const char* caption;
  float firstDotX;
};

// GoogleTest finds this function by the parameter's type and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const CaptionCase& c, std::ostream* os) {
  *os << c.label;
}

// Loading already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class Caption : public Loading, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Caption, FollowsTheLevelAndTheRemoveAdFlag) {
  const CaptionCase& c = GetParam();
  launch();
  // The launch has already built one loading screen. Both globals are set before another is
  // created, so the new one is built with the case's values.
  LEVEL = c.level;
  REMOVE_AD_FLAG = c.removeAd;
  director().replaceScene(createScreen("LoadingScreen"), 0);
  runner().frames(1);
  fw::Node* caption = node("caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->pictureName(), c.caption);
  EXPECT_EQ(caption->getPosition(), (fw::Vec2{350, 15}));
  EXPECT_FLOAT_EQ(caption->getScale(), 1.3f);
  for (int i = 0; i < 3; ++i) {
    const fw::Node* dot = node("dot" + std::to_string(i + 1));
    ASSERT_NE(dot, nullptr);
    // The dots stand 30 apart: a first dot at 545 puts the others at 575 and 605.
    EXPECT_EQ(dot->getPosition(), (fw::Vec2{c.firstDotX + 30.0f * static_cast<float>(i), 0}));
  }
}

// Only a later visit with ads not removed gets the ad caption. The labels become test names, so
// they must differ and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, Caption,
    ::testing::Values(CaptionCase{"FirstVisit", 0, false, "Loading_LoadTxt.png", 475},
                      CaptionCase{"FirstVisitAdsRemoved", 0, true, "Loading_LoadTxt.png", 475},
                      CaptionCase{"LaterAdsRemoved", 1, true, "Loading_LoadTxt.png", 475},
                      CaptionCase{"Later", 1, false, "Loading_AdLoadTxt.png", 545}),
    [](const auto& info) { return std::string(info.param.label); });

// Both networks have an ad ready, so the empty list of calls shows that the first visit doesn't
// even ask.
TEST_F(Loading, FirstHandOverAtThreeSecondsShowsNoAd) {
  launch(Launch().ads("interstitial=1,unity-fullscreen=1"));
  runner().takeLog();
  runner().frames(kHandOverFrame - 1);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(LEVEL, 0);
  runner().frames(1);
  EXPECT_EQ(LEVEL, 1);
  EXPECT_TRUE(director().isInTransition());
  // The name is already that of the new scene while the fade still runs.
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(takeJavaCalls(), Lines{});
  // A fade of 0.5 s.
  runner().frames(29);
  EXPECT_TRUE(director().isInTransition());
  runner().frames(1);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(sceneName(), "MainScreen");
}

// The ads text sets up which networks exist and have something ready; calls and adLog are the
// lines expected at the hand-over, in order.
struct HandOverCase {
  const char* label;
  const char* ads;
  bool removeAd;
  Lines calls;
  Lines adLog;
};

void PrintTo(const HandOverCase& c, std::ostream* os) {
  *os << c.label;
}

class LaterHandOver : public Loading, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(LaterHandOver, ShowsAnInterstitialWhenOneIsReady) {
  const HandOverCase& c = GetParam();
  comeBackLater(c.ads);
  // Set after the screen was built, so this tests what the flag does at the hand-over and not at
  // creation.
  REMOVE_AD_FLAG = c.removeAd;
  // Runs 149 frames, which makes 180 since the replacement. The loading screen still stands then,
  // and the next frame hands over.
  runToHandOver(31);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(takeJavaCalls(), Lines{});
  runner().frames(1);
  EXPECT_TRUE(director().isInTransition());
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(LEVEL, 1);
  const Lines log = runner().takeLog();
  Lines calls;
  Lines adLog;
  for (const std::string& l : log) {
    // Finding the prefix at position 0 means the line starts with it. Questions about the banner's
    // height are left out, as they don't belong to the interstitial.
    if (l.rfind("java ", 0) == 0 && l != "java FacebookAdsActivity.BannerHeight()")
      calls.push_back(l);
    // 23 is the length of the prefix, so only the message itself is kept.
    if (l.rfind("android D UnityAdsJNI: ", 0) == 0) adLog.push_back(l.substr(23));
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(adLog, c.adLog);
}

// The log lines are compared whole, so these must match them to the letter, quotes included.
const char* const kAskInterstitial = "java FacebookAdsActivity.IsInterstitalLoaded()";
const char* const kShowInterstitial = "java FacebookAdsActivity.ShowInterstitialAd()";
const char* const kAskUnity = "java UnityAdsJNI.UnityAdsIsReady(\"FullScreenAd\")";
const char* const kShowUnity = "java UnityAdsJNI.UnityAdsShow(\"FullScreenAd\")";

// The first question goes to the interstitial; if it is ready, it is shown and Unity isn't asked.
// Otherwise Unity is asked, and asked a second time just before showing. Where a network's methods
// are missing its calls drop out, and for Unity a log line takes their place.
INSTANTIATE_TEST_SUITE_P(
    Ads, LaterHandOver,
    ::testing::Values(
        HandOverCase{"NoneReady", "", false, {kAskInterstitial, kAskUnity}, {}},
        HandOverCase{
            "SecondNetwork", "interstitial=1", false, {kAskInterstitial, kShowInterstitial}, {}},
        HandOverCase{"BothNetworks",
                     "interstitial=1,unity-fullscreen=1",
                     false,
                     {kAskInterstitial, kShowInterstitial},
                     {}},
        HandOverCase{"FirstNetwork",
                     "unity-fullscreen=1",
                     false,
                     {kAskInterstitial, kAskUnity, kAskUnity, kShowUnity},
                     {}},
        HandOverCase{"AdsRemovedStillShows",
                     "interstitial=1",
                     true,
                     {kAskInterstitial, kShowInterstitial},
                     {}},
        HandOverCase{"FirstNetworkMissing",
                     "unity=0",
                     false,
                     {kAskInterstitial},
                     {"Failed to find static method of UnityAdsIsReady"}},
        HandOverCase{"BothMissing",
                     "unity=0,facebook=0",
                     false,
                     {},
                     {"Failed to find static method of UnityAdsIsReady"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Loading, LaterCaptionHasTheAdTextAndDotsFurtherRight) {
  comeBackLater();
  EXPECT_EQ(node("caption")->pictureName(), "Loading_AdLoadTxt.png");
  EXPECT_EQ(node("dot1")->getPosition(), (fw::Vec2{545, 0}));
  EXPECT_EQ(node("dot3")->getPosition(), (fw::Vec2{605, 0}));
}

// 600 frames in the background would be far past the hand-over if they counted. They don't: 100
// before and 79 after leave the screen standing, and one more makes 180.
TEST_F(Loading, HandOverWaitsWhileTheAppIsInTheBackground) {
  launch();
  runner().frames(100);
  runner().background();
  runner().frames(600);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(LEVEL, 0);
  runner().foreground();
  runner().frames(kHandOverFrame - 100 - 1);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(LEVEL, 0);
  runner().frames(1);
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(LEVEL, 1);
}

// Tries a tap, a drag and the back key. The frames still add up as 60 + 119 + 1 = 180, so input
// neither hastens nor delays the hand-over.
TEST_F(Loading, TouchesAndTheBackKeyChangeNothing) {
  launch();
  runner().frames(60);
  runner().tap({384, 512});
  runner().touchDown({100, 100});
  runner().touchMove({300, 300});
  runner().touchUp({300, 300});
  runner().keyBack();
  EXPECT_EQ(sceneName(), "LoadingScreen");
  runner().frames(kHandOverFrame - 60 - 1);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  runner().frames(1);
  EXPECT_EQ(sceneName(), "MainScreen");
}

}  // namespace
