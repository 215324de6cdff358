/*
 * Launches the whole game without a window and checks what start-up leaves behind: the order of
 * the Java calls, the music, the globals, the view, the first scene, the stored settings and the
 * patient order. The tests share the GameRun fixture, which puts the globals back before each one.
 * A test picks its options, launches, lets frames pass if it needs them, then reads globals, nodes
 * and logs. Taking a log or the sounds empties it, so a check sees only what came since the last
 * take.
 */
#include <cmath>
#include <map>

#include "engine/GLView.h"
#include "engine/Random.h"
#include "engine/UserDefaults.h"
#include "patients/Patients.h"
#include "tests/harness/GameRun.h"

namespace {

using Lines = std::vector<std::string>;

// A folder of the test's own, gone with the object. A parameterised test's name contains a slash,
// as in AreRestoredOrWritten/EmptyStore, so the path can be two levels deep and needs
// create_directories.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("fangwick-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same path again, so leftovers of a run that was cut
    // short must go first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

using StartUp = GameRun;

TEST_F(StartUp, RunsItsStepsInOrderAndOpensOnTheLoadingScreen) {
  launch();
  const Lines log = runner().takeLog();
  Lines calls;
  for (const std::string& l : log) {
    // The share line must match whole, the Java lines only by prefix. Other log lines drop out, so
    // the comparison is about the order of these calls alone.
    if (l == "share init" || l.rfind("java ", 0) == 0) calls.push_back(l);
  }
  const Lines expected = {
      "share init",
      "java UnityAdsJNI.UnityAdsInitialize(\"1234567\", false)",
      "java FacebookAdsActivity.FacebookAdsInitialize()",
      "java FacebookAdsActivity.LoadInterstitialAd()",
      "java FacebookAdsActivity.LoadRewardedVideoAd()",
      // The loading screen's adaptation asks for the banner once at once.
      "java FacebookAdsActivity.BannerHeight()",
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(runner().takeSounds(), (Lines{"music BGSound.mp3 loop=1", "musicvolume 1"}));

  EXPECT_TRUE(IPhone5);
  EXPECT_EQ(ResSize, (fw::Size{768, 1024}));
  EXPECT_FLOAT_EQ(ResHeight, 1024);
  EXPECT_EQ(CURRENTCHARNO.size(), patient::patients().size());
  const fw::GLView* view = director().getOpenGLView();
  ASSERT_NE(view, nullptr);
  // The headless backend brings its own view, which is kept.
  EXPECT_EQ(view->getName(), "Fangwick");
  EXPECT_EQ(view->getDesignResolutionSize(), (fw::Size{768, 1024}));
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_FALSE(director().isInTransition());
  // The game steps in frames of 1/60 s.
  runner().frames(60);
  // Launching adds no game time of its own: 60 frames of 1/60 s make exactly the 1.0 expected,
  // give or take rounding in the last digits.
  EXPECT_DOUBLE_EQ(director().getTotalTime(), 1.0);
}

TEST_F(StartUp, MakesItsOwnViewWhenThereIsNoneAndReadsTheFrameBeforeTheDesign) {
  engineOnly({600, 2000});
  // The headless view has to go before the launch. The fixture's launch() would build a new runner
  // with a view of its own, so the runner is launched directly here.
  director().setOpenGLView(nullptr);
  ASSERT_TRUE(runner().launch(app()));
  const fw::GLView* view = director().getOpenGLView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getName(), "DavavAvi2Vave");
  // ResSize holds the frame, 600 x 2000, although the design resolution set on the same view is
  // 768 x 1024.
  EXPECT_EQ(ResSize, (fw::Size{600, 2000}));
  EXPECT_FLOAT_EQ(ResHeight, 2000);
  EXPECT_EQ(view->getDesignResolutionSize(), (fw::Size{768, 1024}));
}

TEST_F(StartUp, AsksForEightBitColourDepth24AndStencil8) {
  app().initGLContextAttrs();
  const fw::GLContextAttrs a = fw::GLView::getGLContextAttrs();
  EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.multisamples}),
            (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(StartUp, ChosenFirstScreenComesAfterTheWholeSequence) {
  launch(Launch().start("MainScreen"));
  EXPECT_EQ(sceneName(), "MainScreen");
  // The banner polls are filtered out, which leaves the two initialisations and the two loads.
  EXPECT_EQ(takeJavaCalls().size(), 4u);
  EXPECT_EQ(runner().takeSounds().size(), 2u);
  EXPECT_EQ(CURRENTCHARNO.size(), patient::patients().size());
}

TEST_F(StartUp, UnknownFirstScreenFallsBackToTheLoadingScreenWithALogLine) {
  launch(Launch().start("Nowhere"));
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(takeLog("android W fangwick: no screen"),
            (Lines{"android W fangwick: no screen named 'Nowhere'; starting on LoadingScreen"}));
}

TEST_F(StartUp, GoesOnWithoutTheFirstNetworksJavaClass) {
  launch(Launch().ads("unity=0"));
  EXPECT_EQ(takeLog("android D UnityAdsJNI: "),
            (Lines{"android D UnityAdsJNI: Failed to find static method of UnityAdsInitialize"}));
  EXPECT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(CURRENTCHARNO.size(), patient::patients().size());
}

TEST_F(StartUp, GoesOnWithoutTheSecondNetworksJavaClass) {
  launch(Launch().ads("facebook=0"));
  EXPECT_EQ(takeJavaCalls(), (Lines{"java UnityAdsJNI.UnityAdsInitialize(\"1234567\", false)"}));
  EXPECT_EQ(takeLog("android D UnityAdsJNI: "), Lines{});
  // Long enough for the half-second banner retry to come round and still find no answer.
  runner().wait(1.0);
  // No banner answer: the screen keeps its tall-screen squeeze.
  EXPECT_FLOAT_EQ(root()->getScaleY(), 0.8f);
  EXPECT_FLOAT_EQ(root()->getPositionY(), 100);
}

TEST_F(StartUp, BackgroundStopsTheFrameLoopAndForegroundStartsIt) {
  launch();
  // Drops the start-up music, so the last check sees only sounds caused by going to the background
  // and back.
  runner().takeSounds();
  runner().background();
  EXPECT_FALSE(director().isAnimating());
  const double t = director().getTotalTime();
  runner().frames(30);
  EXPECT_DOUBLE_EQ(director().getTotalTime(), t);
  runner().foreground();
  EXPECT_TRUE(director().isAnimating());
  runner().frames(30);
  EXPECT_NEAR(director().getTotalTime(), t + 0.5, 1e-9);
  // The music is left to play on.
  EXPECT_EQ(runner().takeSounds(), Lines{});
}

// --- stored settings ---

struct StoreCase {
  // Also becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* label;
  std::vector<std::pair<std::string, std::string>> stored;  // key, "true"/"false"/number
  int multiLang;
  bool removeAd;
  // The complete store, compared as a whole: a key too many fails as well as a missing one.
  std::map<std::string, std::string> after;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
  *os << c.label;
}

class StoredSettings : public GameRun, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoredSettings, AreRestoredOrWritten) {
  const StoreCase& c = GetParam();
  TempDir dir;
  const auto file = dir.file("settings.txt");
  {
    // Lives in its own block so that this store is closed before the launch opens the same file.
    fw::UserDefaults before(file);
    for (const auto& [key, value] : c.stored) {
      // The text decides the type: "true" and "false" are stored as bools, and everything else
      // must be a number, since std::stoi throws otherwise.
      if (value == "true" || value == "false") {
        before.setBoolForKey(key, value == "true");
      } else {
        before.setIntegerForKey(key, std::stoi(value));
      }
    }
    if (!c.stored.empty()) {
      ASSERT_TRUE(before.flush());
    }
  }
  launch(Launch().store(file));
  EXPECT_EQ(MULTILANGNO, c.multiLang);
  EXPECT_EQ(REMOVE_AD_FLAG, c.removeAd);
  runner().wait(5.0);  // through the hand-over: the flag holds for the run
  EXPECT_EQ(REMOVE_AD_FLAG, c.removeAd);

  // What a later launch finds on disk.
  fw::UserDefaults after(file);
  // The game is still running at this point, so the settings must have reached the disk during the
  // run and not only at its end.
  EXPECT_EQ(after.entries(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StoredSettings,
    ::testing::Values(
        StoreCase{"EmptyStore",
                  {},
                  6,
                  false,
                  {{"FIRSTTIME", "true"}, {"MULTILANGNO", "6"}, {"REMOVE_AD_FLAG", "false"}}},
        StoreCase{"LaterLaunchWithAdsRemoved",
                  {{"FIRSTTIME", "true"}, {"MULTILANGNO", "3"}, {"REMOVE_AD_FLAG", "true"}},
                  3,
                  true,
                  {{"FIRSTTIME", "true"}, {"MULTILANGNO", "3"}, {"REMOVE_AD_FLAG", "true"}}},
        // Without "FIRSTTIME" the store counts as new: the defaults are written again.
        StoreCase{"FlagWithoutFirstTime",
                  {{"MULTILANGNO", "2"}, {"REMOVE_AD_FLAG", "true"}},
                  6,
                  false,
                  {{"FIRSTTIME", "true"}, {"MULTILANGNO", "6"}, {"REMOVE_AD_FLAG", "false"}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StartUp, FirstLaunchOnAnEmptyMemoryStoreWritesTheThreeKeys) {
  launch();
  const std::map<std::string, std::string> expected = {
      {"FIRSTTIME", "true"}, {"MULTILANGNO", "6"}, {"REMOVE_AD_FLAG", "false"}};
  EXPECT_EQ(runner().engine().userDefaults().entries(), expected);
  EXPECT_EQ(MULTILANGNO, 6);
  EXPECT_FALSE(REMOVE_AD_FLAG);
}

// --- the patient order ---

struct DealCase {
  // One row for each number the deal can draw: the seed that leads to it, the number, and the
  // queue expected from it. Seed 2, for example, draws 3 and gives 3, 1, 4, 2.
  std::uint64_t seed;
  int draw;
  std::vector<int> order;
};

void PrintTo(const DealCase& c, std::ostream* os) {
  *os << "draw " << c.draw;
}

class Deal : public GameRun, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Deal, FollowsTheDraw) {
  const DealCase& c = GetParam();
  // The seed really draws this number first.
  fw::Random probe(c.seed);
  // Stops the test before the launch if the generator's numbers ever change, so the failure points
  // at the seed and not at the order.
  ASSERT_EQ(probe.randInt(1, 3), c.draw);
  launch(Launch().seed(c.seed));
  EXPECT_EQ(CURRENTCHARNO, c.order);
  // Patient 1 is always among the three shown.
  EXPECT_NE(CURRENTCHARNO[3], 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, Deal,
                         ::testing::Values(DealCase{7, 1, {3, 2, 1, 4}},
                                           DealCase{1, 2, {4, 2, 1, 3}},
                                           DealCase{2, 3, {3, 1, 4, 2}}),
                         [](const auto& info) { return "Draw" + std::to_string(info.param.draw); });

}  // namespace
