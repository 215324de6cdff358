#include <sstream>

#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/driver/Driver.h"
#include "tests/harness/GameRun.h"

namespace {

class Script : public GameRun {
 protected:
  // Runs the script on the launched game; returns its output, with the exit code in `code`.
  std::string run(const std::string& text, int& code) {
    std::istringstream in(text);
    std::ostringstream out;
    std::ostringstream err;
    code = fw::runScript(runner(), in, "test.script", out, err, gameDriverHooks());
    // Errors follow all normal output here, whatever the order in which the two were written.
    return out.str() + err.str();
  }
};

TEST_F(Script, ReadsTheGlobals) {
  // Seed 2 draws 3, which deals the queue 3,1,4,2 printed below. The frame's height comes back as
  // ResHeight.
  launch(Launch().frame({768, 2000}).seed(2));
  // Set after the launch and by index, so it shows up as the third number of the printed list.
  LVLVIDCHK[2] = true;
  int code = 0;
  // The 180 frames are 3 s of game time, enough to leave the loading screen but not to finish the
  // transition. LEVEL is 0 before them and 1 after; an expect that holds prints nothing and keeps
  // the exit code at 0.
  const std::string out =
      run("print $MUSIC\nprint $MULTILANGNO\nprint $LEVEL\nprint $IPhone5\nprint $ResHeight\n"
          "print $ISREWARDLOADED\nprint $REMOVE_AD_FLAG\nprint $CURRENTCHARNO\nprint $LVLVIDCHK\n"
          "scene\nframes 180\nscene\nexpect $LEVEL 1\n",
          code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out,
            "MUSIC=1\nMULTILANGNO=6\nLEVEL=0\nIPhone5=1\nResHeight=2000\nISREWARDLOADED=0\n"
            "REMOVE_AD_FLAG=0\nCURRENTCHARNO=3,1,4,2\n"
            "LVLVIDCHK=0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
            "scene=LoadingScreen\nscene=MainScreen transition=1\n");
}

TEST_F(Script, AdsCommandsChangeTheJavaSide) {
  launch();
  // Empties the start-up lines, so the script's own log command prints only what the script
  // caused.
  runner().takeLog();
  int code = 0;
  const std::string out =
      run("ads interstitial 1\nads banner 90\nads unity 0\nads grant\nads grant\n"
          "ads reward rewardedVideo\nlog\n",
          code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out,
            "android D UnityAdsJNI: placement id = rewardedVideo\n"
            "android D UnityAdsJNI: gameScene is still NULL\n");
  const AdKnobs& k = desktopJavaSide().knobs();
  EXPECT_TRUE(k.interstitial);
  EXPECT_EQ(k.banner, 90);
  EXPECT_FALSE(k.unity);
  // Each "ads grant" adds one, and the "ads reward" after them uses none up.
  EXPECT_EQ(desktopJavaSide().pendingGrants(), 2);
}

TEST_F(Script, UnknownAdsKeyIsABadLine) {
  launch();
  int code = 0;
  const std::string out = run("ads sparkles 1\n", code);
  EXPECT_EQ(code, 2);
  EXPECT_NE(out.find("test.script:1"), std::string::npos) << out;
}

struct AdsOptionCase {
  const char* text;
  const char* error;  // empty: accepted
};

void PrintTo(const AdsOptionCase& c, std::ostream* os) {
  *os << "'" << c.text << "'";
}

class AdsOption : public GameRun, public ::testing::WithParamInterface<AdsOptionCase> {};

// The fixture starts from interstitial off and banner 0, so these values still standing proves
// that nothing was applied. Most bad texts open with a valid interstitial=1, which would stick if
// items were applied one by one.
TEST_P(AdsOption, IsCheckedWholeBeforeAnythingChanges) {
  const AdsOptionCase& c = GetParam();
  EXPECT_EQ(applyAdsOption(c.text), c.error);
  if (*c.error != '\0') {
    // A bad option changes nothing.
    EXPECT_FALSE(desktopJavaSide().knobs().interstitial);
    EXPECT_EQ(desktopJavaSide().knobs().banner, 0);
  }
}

// An empty text is accepted as no options at all, but a trailing comma leaves an empty last item,
// which is an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdsOption,
    ::testing::Values(AdsOptionCase{"", ""}, AdsOptionCase{"interstitial=1,banner=90", ""},
                      AdsOptionCase{"interstitial=1,sparkles=1", "unknown key 'sparkles'"},
                      AdsOptionCase{"interstitial=1,banner=x",
                                    "expected KEY=NUMBER, got 'banner=x'"},
                      AdsOptionCase{"interstitial=1,", "expected KEY=NUMBER, got ''"},
                      AdsOptionCase{"=1", "expected KEY=NUMBER, got '=1'"}));

// Shares the parameterised fixture but has no parameter, so GetParam() must not be called here.
TEST_F(AdsOption, DefaultsOfHeadlessAndDesktop) {
  useHeadlessAdsDefaults();
  const AdKnobs h = desktopJavaSide().knobs();
  EXPECT_FALSE(desktopJavaSide().inWindow());
  EXPECT_EQ((std::vector<int>{h.interstitial, h.rewarded, h.unityFullscreen, h.unityRewarded,
                              h.banner, h.unity, h.facebook}),
            (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
  useDesktopAdsDefaults();
  const AdKnobs d = desktopJavaSide().knobs();
  EXPECT_TRUE(desktopJavaSide().inWindow());
  EXPECT_EQ((std::vector<int>{d.interstitial, d.rewarded, d.unityFullscreen, d.unityRewarded,
                              d.banner, d.unity, d.facebook}),
            (std::vector<int>{0, 1, 0, 0, 0, 1, 1}));
}

}  // namespace
