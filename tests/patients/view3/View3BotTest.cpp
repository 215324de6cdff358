// A child following the hints plays the third patient's treatment to the next button.

#include <gtest/gtest.h>

#include <algorithm>

#include "patients/View3.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

using patienttest::Bot;
using namespace patienttest;

namespace {

void shoot(Game& g, const std::string& name) {
  patienttest::expectShot(g, patienttest::shotDir() / name);
}

}  // namespace

class View3Bot : public ::testing::TestWithParam<int> {};

TEST_P(View3Bot, PlaysFromTheFirstTapToTheNextButton) {
  const auto seed = static_cast<std::uint64_t>(GetParam());
  Game g(seed, "View3");
  ASSERT_NE(dynamic_cast<View3*>(g.patient()), nullptr);
  Bot bot(g, seed * 7919);
  patienttest::Watch w;
  watch(g, bot, w);
  ASSERT_TRUE(bot.playToEnd()) << bot.problem() << " (step " << w.lastStep << ")";
  EXPECT_EQ(w.lastStep, 14);
  EXPECT_LE(w.worstInHand, 1);
  EXPECT_TRUE(w.stepsOnlyRise);
  EXPECT_EQ(g.sceneName(), "LoadingScreen");
  EXPECT_GT(bot.stats().drags, 12);
  RecordProperty("frames", bot.stats().frames);
  RecordProperty("earlyLifts", bot.stats().earlyLifts);
}

INSTANTIATE_TEST_SUITE_P(Seeds, View3Bot, ::testing::Values(1, 2, 3, 4, 5));

// A clumsy child: lets go half the time, yet the treatment still ends.
TEST(View3BotClumsy, LettingGoOftenStillFinishes) {
  Game g(42, "View3");
  Bot bot(g, 42);
  bot.earlyLiftChance = 0.5;
  ASSERT_TRUE(bot.playToEnd()) << bot.problem();
  EXPECT_GT(bot.stats().earlyLifts, 3);
}

// Pictures of the close-up and the end, left in the build tree for people to look at.
TEST(View3Shots, CloseUpAndEnd) {
  Game g(5, "View3");
  g.wait(0.8);
  shoot(g, "view3_1_patient_in_chair.png");
  ASSERT_TRUE(patienttest::playTo(g, 1));
  g.wait(1.3);
  shoot(g, "view3_2_closeup.png");
  ASSERT_TRUE(patienttest::playTo(g, 9));
  shoot(g, "view3_3_swab_step.png");

  Bot bot(g, 5);
  bot.earlyLiftChance = 0;
  ASSERT_TRUE(bot.playUntil([&] {
    const View3& v = viewAs<View3>(g);
    return v.nodes().nextButton->getPosition().x < 768 && v.nodes().nextButton->getTag() == 1;
  })) << bot.problem();
  g.wait(0.5);
  shoot(g, "view3_4_end.png");
}
