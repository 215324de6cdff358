// A child following the hints plays the monkey's and the hippo's treatments to the next button,
// with a different hand each seed.

#include <gtest/gtest.h>

#include "patients/View2.h"
#include "patients/View4.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

using patienttest::Bot;
using patienttest::Game;

namespace {

struct Play {
  const char* scene;
  int seed;
};

void PrintTo(const Play& r, std::ostream* os) {
  *os << r.scene << "/" << r.seed;
}

}  // namespace

class View24Bot : public ::testing::TestWithParam<Play> {};

TEST_P(View24Bot, PlaysFromTheFirstTapToTheNextButton) {
  const Play run = GetParam();
  const auto seed = static_cast<std::uint64_t>(run.seed);
  Game g(seed, run.scene);
  Bot bot(g, seed * 7919);
  patienttest::Watch w;
  watch(g, bot, w);
  ASSERT_TRUE(bot.playToEnd()) << bot.problem() << " (step " << w.lastStep << ")";
  EXPECT_EQ(w.lastStep, 15);
  EXPECT_LE(w.worstInHand, 1);
  EXPECT_TRUE(w.stepsOnlyRise);
  const bool pluckerUsed = w.seen.count(1) || w.seen.count(2);
  EXPECT_EQ(pluckerUsed, std::string(run.scene) == "View2");
  EXPECT_EQ(g.sceneName(), "LoadingScreen");
  EXPECT_GT(bot.stats().drags, 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, View24Bot,
                         ::testing::Values(Play{"View2", 1}, Play{"View2", 2}, Play{"View2", 3},
                                           Play{"View4", 1}, Play{"View4", 2}, Play{"View4", 3}));

// A clumsy child: lets go half the time, yet both treatments still end.
TEST(View24BotClumsy, LettingGoOftenStillFinishes) {
  for (const char* scene : {"View2", "View4"}) {
    SCOPED_TRACE(scene);
    Game g(42, scene);
    Bot bot(g, 42);
    bot.earlyLiftChance = 0.5;
    ASSERT_TRUE(bot.playToEnd()) << bot.problem();
    EXPECT_GE(bot.stats().earlyLifts, 3);
  }
}

// Pictures of the close-up and of the end, left in the build tree for people to look at.
TEST(View24Shots, TheCloseupAndTheEnd) {
  for (const char* scene : {"View2", "View4"}) {
    SCOPED_TRACE(scene);
    Game g(5, scene);
    PatientScene& v = patienttest::view(g);
    const std::string prefix = std::string(scene) == "View2" ? "view2" : "view4";
    auto shoot = [&](const std::string& name) {
      patienttest::expectShot(g, patienttest::shotDir() / (prefix + name));
    };
    g.wait(0.8);
    shoot("_1_patient_in_chair.png");
    ASSERT_TRUE(patienttest::playTo(g, 3));
    g.wait(0.6);
    shoot("_2_closeup.png");
    Bot bot(g, 5);
    bot.earlyLiftChance = 0;
    ASSERT_TRUE(bot.playUntil([&] { return v.nodes().nextButton->getPositionX() < 768; }));
    g.wait(0.3);
    shoot("_3_end_next_button.png");
  }
}
