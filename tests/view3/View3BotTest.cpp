// A child following the hints plays the third patient's treatment to the next button.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/view3/View3Support.h"

using v1test::Bot;
using namespace v3test;

namespace {

void shoot(Game& g, const std::string& name) {
  const std::filesystem::path file = shotDir() / name;
  ASSERT_TRUE(g.runner().shot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
}

}  // namespace

class View3Bot : public ::testing::TestWithParam<int> {};

TEST_P(View3Bot, PlaysFromTheFirstTapToTheNextButton) {
  const auto seed = static_cast<std::uint64_t>(GetParam());
  Game g(seed, "View3");
  Bot bot(g, seed * 7919);
  int worstInHand = 0;
  int lastStep = 0;
  bool stepsOnlyRise = true;
  bot.stepFrame = [&] {
    g.frames(1);
    if (const auto* v = dynamic_cast<const View3*>(g.patient())) {
      worstInHand =
          std::max(worstInHand,
                   static_cast<int>(std::count(v->toolInHand.begin(), v->toolInHand.end(), true)));
      // Releases step back only to the plucker's own step (1 from 2).
      if (v->step < lastStep && !(lastStep == 2 && v->step == 1)) stepsOnlyRise = false;
      lastStep = v->step;
    }
  };
  ASSERT_TRUE(bot.playToEnd()) << bot.problem() << " (step " << lastStep << ")";
  EXPECT_EQ(lastStep, 14);
  EXPECT_LE(worstInHand, 1);
  EXPECT_TRUE(stepsOnlyRise);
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
  ASSERT_TRUE(v1test::playTo(g, 1));
  g.wait(1.3);
  shoot(g, "view3_2_closeup.png");
  ASSERT_TRUE(v1test::playTo(g, 9));
  shoot(g, "view3_3_swab_step.png");

  Bot bot(g, 5);
  bot.earlyLiftChance = 0;
  ASSERT_TRUE(bot.playUntil([&] {
    const View3& v = view3(g);
    return v.nextButton->getPosition().x < 768 && v.nextButton->getTag() == 1;
  })) << bot.problem();
  g.wait(0.5);
  shoot(g, "view3_4_end.png");
}
