// Every picture a screen shows is among the pictures it names ahead, so that they are decoded
// before they are drawn: a treatment played to its end by the bot asks for nothing it did not
// have from its building (and asks for the loading screen's while its next button is on offer),
// and the main screen's building asks for nothing it does not name.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/ScreenKit.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "patients/Patients.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"

namespace {

std::set<std::string> filesOf(const std::string& screen) {
  const std::vector<std::string> files = screenPictureFiles(screen);
  return {files.begin(), files.end()};
}

// What is in `asked` and not in `named`.
std::vector<std::string> notNamed(const std::vector<std::string>& asked,
                                  const std::set<std::string>& named) {
  std::vector<std::string> out;
  std::copy_if(asked.begin(), asked.end(), std::back_inserter(out),
               [&](const std::string& n) { return named.count(n) == 0; });
  return out;
}

class PicturesAhead : public ::testing::TestWithParam<const char*> {};

TEST_P(PicturesAhead, ATreatmentAsksForNothingLaterThanItsBuilding) {
  const char* scene = GetParam();
  patienttest::Game g(5, scene);
  fw::TextureCache& cache = g.runner().engine().textures();
  const std::vector<std::string> built = cache.names();
  // Within half a second every picture the treatment names has been asked for.
  g.frames(30);
  const std::set<std::string> named = filesOf(scene);
  EXPECT_EQ(notNamed(std::vector<std::string>(named.begin(), named.end()),
                     [&] { const auto n = cache.names(); return std::set<std::string>(n.begin(), n.end()); }()),
            std::vector<std::string>{})
      << scene << ": named but not asked for";
  patienttest::Bot bot(g, 17);
  std::vector<std::string> late;
  fw::Director& d = g.runner().engine().director();
  bot.stepFrame = [&] {
    // Until the next button leads on: then the loading screen is built.
    if (g.patient() != nullptr && !g.inTransition()) late = cache.names();
    d.tick();
  };
  ASSERT_TRUE(bot.playToEnd()) << bot.problem();
  // The screens the next button leads to are built (and name theirs) as it is tapped.
  std::set<std::string> expected(built.begin(), built.end());
  expected.insert(named.begin(), named.end());
  for (const char* next : {"LoadingScreen", "MainScreen"}) expected.merge(filesOf(next));
  EXPECT_EQ(notNamed(late, expected), std::vector<std::string>{}) << scene;
  // The loading screen's pictures were asked for while the next button was on offer, before it
  // was tapped.
  const std::set<std::string> loading = filesOf("LoadingScreen");
  EXPECT_EQ(notNamed(std::vector<std::string>(loading.begin(), loading.end()),
                     std::set<std::string>(late.begin(), late.end())),
            std::vector<std::string>{})
      << scene << ": the loading screen's pictures were not asked for before the next button";
}

INSTANTIATE_TEST_SUITE_P(Patients, PicturesAhead, ::testing::ValuesIn(patient::patientScenes()));

TEST(PicturesAheadOfScreens, TheMainScreenAndTheLoadingScreenNameWhatTheyBuild) {
  for (const char* screen : {"MainScreen", "LoadingScreen"}) {
    patienttest::Game g(5, screen);
    fw::TextureCache& cache = g.runner().engine().textures();
    const std::vector<std::string> built = cache.names();
    ASSERT_FALSE(built.empty()) << screen;
    EXPECT_EQ(notNamed(built, filesOf(screen)), std::vector<std::string>{}) << screen;
  }
}

}  // namespace
