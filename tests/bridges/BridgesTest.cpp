#include <map>

#include "bridges/BuildSettings.h"
#include "bridges/FacebookAdHelper.h"
#include "bridges/HelloWorld.h"
#include "bridges/JavaSeam.h"
#include "bridges/ShareAndLinks.h"
#include "bridges/UnityAds.h"
#include "bridges/desktop/AdStandIn.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Layer.h"
#include "tests/harness/GameRun.h"

namespace {

using Lines = std::vector<std::string>;

// A Java side that knows only the methods given to it, by "Class.method signature".
class ScriptedSeam : public JavaSeam {
 public:
  // The key is the full "Class.method signature" text. The number is the answer: zero or non-zero
  // for a bool, the value itself for an int, and ignored for a void method, where being listed is
  // enough.
  std::map<std::string, int> answers;
  // Holds only calls that found a method, in order; a failed lookup leaves no line here.
  Lines calls;

  bool callStaticVoid(const std::string& c, const std::string& m, const std::string& s,
                      const std::vector<JavaArg>& a) override {
    return find(c, m, s, a).has_value();
  }
  std::optional<bool> callStaticBool(const std::string& c, const std::string& m,
                                     const std::string& s, const std::vector<JavaArg>& a) override {
    const auto v = find(c, m, s, a);
    // An empty result means there is no such method, which is kept apart from a method that
    // answers false.
    if (!v) return std::nullopt;
    return *v != 0;
  }
  std::optional<int> callStaticInt(const std::string& c, const std::string& m, const std::string& s,
                                   const std::vector<JavaArg>& a) override {
    return find(c, m, s, a);
  }

 private:
  std::optional<int> find(const std::string& c, const std::string& m, const std::string& s,
                          const std::vector<JavaArg>& a) {
    // Class, name and signature are matched as one string, so a difference in any of them makes
    // the method missing.
    const std::string key = c + "." + m + " " + s;
    const auto it = answers.find(key);
    if (it == answers.end()) return std::nullopt;
    std::string line = key + " (";
    // Each argument ends with a semicolon and strings are quoted: "1234567" and false give
    // "('1234567';false;)", and a call without arguments gives "()".
    for (const JavaArg& arg : a) {
      if (const auto* str = std::get_if<std::string>(&arg)) line += "'" + *str + "'";
      if (const auto* b = std::get_if<bool>(&arg)) line += *b ? "true" : "false";
      line += ";";
    }
    calls.push_back(line + ")");
    return it->second;
  }
};

class Bridges : public GameRun {
 protected:
  // Lines logged during set-up are thrown away and the seam goes in last, so a test sees only what
  // it caused itself.
  void SetUp() override {
    GameRun::SetUp();
    engineOnly();
    runner().takeLog();
    setJavaSeam(&seam);
  }
  void TearDown() override {
    // The seam is a member of this fixture, so the global pointer to it is cleared before the rest
    // is torn down.
    setJavaSeam(nullptr);
    GameRun::TearDown();
  }
  Lines adLog() { return takeLog("android D UnityAdsJNI: "); }
  ScriptedSeam seam;
};

// Signatures are in JNI form: "(Ljava/lang/String;Z)V" takes a string and a boolean and returns
// nothing. The names must match what the wrappers ask for letter by letter, odd spellings
// included.
const std::map<std::string, int> kEveryMethod = {
    {"UnityAdsJNI.UnityAdsInitialize (Ljava/lang/String;Z)V", 0},
    {"UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z", 1},
    {"UnityAdsJNI.UnityAdsShow (Ljava/lang/String;)V", 0},
    {"FacebookAdsActivity.FacebookAdsInitialize ()V", 0},
    {"FacebookAdsActivity.LoadInterstitialAd ()V", 0},
    {"FacebookAdsActivity.LoadRewardedVideoAd ()V", 0},
    {"FacebookAdsActivity.IsInterstitalLoaded ()Z", 1},
    {"FacebookAdsActivity.ShowInterstitialAd ()V", 0},
    {"FacebookAdsActivity.IsRewardedLoaded ()Z", 1},
    {"FacebookAdsActivity.ShowRewardedVideoAd ()V", 0},
    {"FacebookAdsActivity.ShowMessage ()V", 0},
    {"FacebookAdsActivity.ISREWARDGRANT ()Z", 1},
    {"FacebookAdsActivity.BannerHeight ()I", 90},
};

TEST_F(Bridges, EachWrapperCallsItsMethodAndPassesTheAnswerOn) {
  seam.answers = kEveryMethod;
  HelloWorld::initUnityAdsFunc();
  EXPECT_TRUE(HelloWorld::IsRewardLoaded());
  HelloWorld::ShowUnityRewardedVideoAd();
  EXPECT_TRUE(HelloWorld::IsInterstitialLoaded());
  HelloWorld::ShowUnityFullScreenAd();
  FacebookAdHelper::init();
  EXPECT_TRUE(FacebookAdHelper::IsInterstitialLoaded());
  FacebookAdHelper::ShowInterstitialAd();
  EXPECT_TRUE(FacebookAdHelper::IsRewardedLoaded());
  FacebookAdHelper::ShowRewardedAd();
  FacebookAdHelper::ShowMessage();
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 90);
  // The readiness query appears twice for each Unity placement, once for the direct question and
  // once because the show wrapper asks again before showing. One FacebookAdHelper::init accounts
  // for three calls: initialize and the two loads.
  const Lines expected = {
      "UnityAdsJNI.UnityAdsInitialize (Ljava/lang/String;Z)V ('1234567';false;)",
      "UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z ('rewardedVideo';)",
      "UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z ('rewardedVideo';)",
      "UnityAdsJNI.UnityAdsShow (Ljava/lang/String;)V ('rewardedVideo';)",
      "UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z ('FullScreenAd';)",
      "UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z ('FullScreenAd';)",
      "UnityAdsJNI.UnityAdsShow (Ljava/lang/String;)V ('FullScreenAd';)",
      "FacebookAdsActivity.FacebookAdsInitialize ()V ()",
      "FacebookAdsActivity.LoadInterstitialAd ()V ()",
      "FacebookAdsActivity.LoadRewardedVideoAd ()V ()",
      "FacebookAdsActivity.IsInterstitalLoaded ()Z ()",
      "FacebookAdsActivity.ShowInterstitialAd ()V ()",
      "FacebookAdsActivity.IsRewardedLoaded ()Z ()",
      "FacebookAdsActivity.ShowRewardedVideoAd ()V ()",
      "FacebookAdsActivity.ShowMessage ()V ()",
      "FacebookAdsActivity.ISREWARDGRANT ()Z ()",
      "FacebookAdsActivity.BannerHeight ()I ()",
  };
  EXPECT_EQ(seam.calls, expected);
  EXPECT_EQ(adLog(), Lines{});
}

TEST_F(Bridges, NotReadyMeansNoShow) {
  seam.answers = kEveryMethod;
  // The methods stay listed and answer no, which is a different case from the missing methods
  // tested below.
  seam.answers["UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)Z"] = 0;
  seam.answers["FacebookAdsActivity.IsInterstitalLoaded ()Z"] = 0;
  seam.answers["FacebookAdsActivity.ISREWARDGRANT ()Z"] = 0;
  EXPECT_FALSE(HelloWorld::IsRewardLoaded());
  HelloWorld::ShowUnityRewardedVideoAd();
  HelloWorld::ShowUnityFullScreenAd();
  EXPECT_FALSE(FacebookAdHelper::IsInterstitialLoaded());
  EXPECT_FALSE(FacebookAdHelper::GetReward());
  // The show method is available in the script, so its absence from the calls proves that the
  // wrappers stopped at the readiness answer.
  for (const std::string& call : seam.calls) {
    EXPECT_EQ(call.find("UnityAdsShow"), std::string::npos) << call;
  }
}

TEST_F(Bridges, MissingMethodsLogForTheFirstNetworkAndReadAsNoAd) {
  // Nothing at all on the Java side: a seam without methods, and no seam installed (a
  // program that installed none sees every class missing).
  for (JavaSeam* installed : {static_cast<JavaSeam*>(&seam), static_cast<JavaSeam*>(nullptr)}) {
    SCOPED_TRACE(installed ? "empty seam" : "no seam");
    // Both rounds must behave the same, so the wrappers have to cope with a null seam as well as
    // with one that finds nothing.
    setJavaSeam(installed);
    HelloWorld::initUnityAdsFunc();
    EXPECT_FALSE(HelloWorld::IsRewardLoaded());
    HelloWorld::ShowUnityFullScreenAd();
    UnityAdsShow("rewardedVideo");
    FacebookAdHelper::init();
    EXPECT_FALSE(FacebookAdHelper::IsInterstitialLoaded());
    FacebookAdHelper::ShowInterstitialAd();
    EXPECT_FALSE(FacebookAdHelper::IsRewardedLoaded());
    FacebookAdHelper::ShowRewardedAd();
    FacebookAdHelper::ShowMessage();
    EXPECT_FALSE(FacebookAdHelper::GetReward());
    EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 0);
    // Four lines for four Unity calls: the full-screen wrapper logs only its failed readiness
    // query and never gets to the show, so the one show line comes from the direct UnityAdsShow.
    // The Facebook wrappers add none under this prefix.
    EXPECT_EQ(adLog(),
              (Lines{
                  "android D UnityAdsJNI: Failed to find static method of UnityAdsInitialize",
                  "android D UnityAdsJNI: Failed to find static method of UnityAdsIsReady",
                  "android D UnityAdsJNI: Failed to find static method of UnityAdsIsReady",
                  "android D UnityAdsJNI: Failed to find static method of UnityAdsShow",
              }));
    EXPECT_EQ(takeJavaCalls(), Lines{});
  }
}

TEST_F(Bridges, AMethodWithAnotherSignatureIsNotFound) {
  seam.answers = {{"UnityAdsJNI.UnityAdsIsReady (Ljava/lang/String;)I", 1},
                  {"FacebookAdsActivity.BannerHeight ()J", 90}};
  EXPECT_FALSE(UnityAdsIsReady("rewardedVideo"));
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 0);
  EXPECT_EQ(adLog(),
            (Lines{"android D UnityAdsJNI: Failed to find static method of UnityAdsIsReady"}));
}

TEST_F(Bridges, RewardCallbackOnlyLogs) {
  // Remembered first, so the check holds whatever level is set when the test starts.
  const int level = LEVEL;
  UnityAdsJNI::reward("rewardedVideo");
  UnityAdsJNI::reward("");
  // An empty placement id is logged like any other, leaving the line with nothing after the equals
  // sign.
  EXPECT_EQ(adLog(), (Lines{"android D UnityAdsJNI: placement id = rewardedVideo",
                            "android D UnityAdsJNI: gameScene is still NULL",
                            "android D UnityAdsJNI: placement id = ",
                            "android D UnityAdsJNI: gameScene is still NULL"}));
  EXPECT_EQ(LEVEL, level);
  EXPECT_FALSE(std::any_of(std::begin(LVLVIDCHK), std::end(LVLVIDCHK), [](bool b) { return b; }));
}

TEST_F(Bridges, ShareAndLinksHandTheSettingsToThePlatform) {
  ShareGame();
  OpenStorePage();
  OpenDeveloperPage();
  OpenPrivacyPage();
  // The log is compared whole, without a prefix filter, so an additional line or another order
  // would fail as well.
  EXPECT_EQ(runner().takeLog(),
            (Lines{std::string("share text=Try New Fangwick title=Fangwick image= link=") +
                       BuildSettings::storeUrl,
                   std::string("openurl ") + BuildSettings::storeUrl,
                   std::string("openurl ") + BuildSettings::developerUrl,
                   std::string("openurl ") + BuildSettings::privacyUrl}));
}

// --- the stand-in for the Java side ---

class StandIn : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // The tall frame matters to the banner test, which turns frame pixels into design units using
    // the height of 2000.
    engineOnly({768, 2000});
    auto scene = fw::Scene::create();
    layer = scene->addChild(fw::Layer::create());
    auto listener = std::make_shared<fw::TouchListener>();
    // Counts the touches that get through to the scene, which shows whether an ad on top is
    // holding them back.
    listener->onTouchBegan = [this](const fw::Touch&) {
      ++sceneTouches;
      return true;
    };
    director().getEventDispatcher().addTouchListener(listener, layer);
    director().runWithScene(scene);
    // Runs a frame so that the new scene is in place before a test taps it.
    runner().frames(1);
  }
  fw::Node* overlayChild(const std::string& name) {
    return director().getOverlay()->getChildByName(name);
  }
  fw::Layer* layer = nullptr;
  int sceneTouches = 0;
};

TEST_F(StandIn, HeadlessGrantsOnlyWhenTold) {
  // Making a video available is not enough here: without useDesktopAdsDefaults nothing is shown,
  // and ten seconds of waiting earn no reward. Only grant does.
  desktopJavaSide().setKnob("rewarded", 1);
  FacebookAdHelper::ShowRewardedAd();
  EXPECT_FALSE(isAdStandInShowing());
  runner().wait(10);
  EXPECT_FALSE(FacebookAdHelper::GetReward());
  desktopJavaSide().grant();
  desktopJavaSide().grant();
  // Two grants: true on two successive polls, then false.
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  // Grants are counted rather than held as one flag, and each successful poll uses one up.
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  EXPECT_FALSE(FacebookAdHelper::GetReward());
}

TEST_F(StandIn, DesktopVideoShowsOverTheGameTakesTouchesAndGrantsWhenItEnds) {
  useDesktopAdsDefaults();
  FacebookAdHelper::ShowRewardedAd();
  EXPECT_TRUE(isAdStandInShowing());
  // The tap lands on the scene's listener area while the video is up, so a count of zero means the
  // ad took it.
  runner().tap({384, 512});
  EXPECT_EQ(sceneTouches, 0);
  // Stops 0.1 seconds before the end and then goes 0.2 further, so the closing and the reward are
  // checked on both sides of the deadline.
  runner().wait(DesktopJavaSide::kVideoSeconds - 0.1);
  EXPECT_TRUE(isAdStandInShowing());
  EXPECT_FALSE(FacebookAdHelper::GetReward());
  runner().wait(0.2);
  EXPECT_FALSE(isAdStandInShowing());
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  EXPECT_FALSE(FacebookAdHelper::GetReward());
  // The same tap now reaches the scene, which shows that the overlay's hold on touches ended with
  // it.
  runner().tap({384, 512});
  EXPECT_EQ(sceneTouches, 1);
}

TEST_F(StandIn, DesktopInterstitialClosesByItself) {
  useDesktopAdsDefaults();
  desktopJavaSide().setKnob("interstitial", 1);
  FacebookAdHelper::ShowInterstitialAd();
  EXPECT_TRUE(isAdStandInShowing());
  runner().wait(DesktopJavaSide::kInterstitialSeconds + 0.1);
  EXPECT_FALSE(isAdStandInShowing());
  // Unlike a rewarded video, an interstitial leaves no reward behind when it closes.
  EXPECT_FALSE(FacebookAdHelper::GetReward());
}

TEST_F(StandIn, DesktopUnityVideoCallsTheRewardCallbackWhenItEnds) {
  useDesktopAdsDefaults();
  desktopJavaSide().setKnob("unity-rewarded", 1);
  runner().takeLog();
  HelloWorld::ShowUnityRewardedVideoAd();
  EXPECT_TRUE(isAdStandInShowing());
  // Nothing may be logged while the video is still running; the callback's lines are expected only
  // after the wait.
  EXPECT_EQ(takeLog("android "), Lines{});
  runner().wait(DesktopJavaSide::kVideoSeconds + 0.1);
  EXPECT_EQ(takeLog("android D UnityAdsJNI: "),
            (Lines{"android D UnityAdsJNI: placement id = rewardedVideo",
                   "android D UnityAdsJNI: gameScene is still NULL"}));
}

TEST_F(StandIn, NothingToShowShowsNothing) {
  useDesktopAdsDefaults();
  FacebookAdHelper::ShowInterstitialAd();  // none loaded
  HelloWorld::ShowUnityFullScreenAd();     // not ready
  EXPECT_FALSE(isAdStandInShowing());
}

TEST_F(StandIn, BannerTakesItsHeightAtTheBottomOfTheWindow) {
  desktopJavaSide().setKnob("banner", 100);
  const fw::Node* banner = overlayChild("adBanner");
  ASSERT_NE(banner, nullptr);
  // 100 of 2000 frame pixels is 51.2 of the 1024 design units.
  EXPECT_NEAR(banner->getContentSize().height, 51.2, 1e-3);
  EXPECT_FLOAT_EQ(banner->getContentSize().width, 768);
  EXPECT_EQ(banner->getPosition(), (fw::Vec2{0, 0}));
  // The wrapper reports the height in frame pixels, 100, and not the 51.2 design units that the
  // node has.
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 100);
  desktopJavaSide().setKnob("banner", 0);
  // A height of zero removes the node itself instead of leaving an empty one in the overlay.
  EXPECT_EQ(overlayChild("adBanner"), nullptr);
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 0);
}

TEST_F(StandIn, MessageWhenNoVideoIsAMessageBox) {
  runner().takeLog();
  FacebookAdHelper::ShowMessage();
  const Lines log = runner().takeLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "java FacebookAdsActivity.ShowMessage()");
  // Searching backwards from position 0 is a starts-with test, so the wording after the title may
  // change freely.
  EXPECT_EQ(log[1].rfind("messagebox Fangwick: ", 0), 0u) << log[1];
}

}  // namespace
