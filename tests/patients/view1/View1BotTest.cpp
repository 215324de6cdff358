// A child following the hints plays the whole treatment, with a different hand each seed.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Sprite.h"
#include "tests/patients/harness/Bot.h"

using patienttest::Bot;
using patienttest::Game;

class View1Bot : public ::testing::TestWithParam<int> {};

TEST_P(View1Bot, PlaysFromTheFirstTapToTheNextButton) {
  const auto seed = static_cast<std::uint64_t>(GetParam());
  Game g(seed);
  Bot bot(g, seed * 7919);
  patienttest::Watch w;
  watch(g, bot, w);
  ASSERT_TRUE(bot.playToEnd()) << bot.problem() << " (step " << w.lastStep << ")";
  EXPECT_EQ(w.lastStep, 19);
  EXPECT_LE(w.worstInHand, 1);
  EXPECT_TRUE(w.stepsOnlyRise);
  EXPECT_EQ(g.sceneName(), "LoadingScreen");
  const Bot::Stats& s = bot.stats();
  RecordProperty("frames", s.frames);
  RecordProperty("earlyLifts", s.earlyLifts);
  EXPECT_GT(s.drags, 15);
}

INSTANTIATE_TEST_SUITE_P(Seeds, View1Bot, ::testing::Values(1, 2, 3, 4, 5, 6));

// A clumsy child: lets go half the time, yet the treatment still ends.
TEST(View1BotClumsy, LettingGoOftenStillFinishes) {
  Game g(42);
  Bot bot(g, 42);
  bot.earlyLiftChance = 0.5;
  ASSERT_TRUE(bot.playToEnd()) << bot.problem();
  EXPECT_GT(bot.stats().earlyLifts, 5);
}

// The next button is on, but the screen is already leaving (the back key was pressed): the
// child finds nothing to press and says so.
TEST(View1BotLeaving, ANextButtonGoneMeanwhileIsNotPressed) {
  Game g(3);
  Bot bot(g, 3);
  bot.earlyLiftChance = 0;
  ASSERT_TRUE(bot.playUntil([&] { return g.patient()->nodes().nextButton->getTag() == 1; }))
      << bot.problem();
  g.wait(1.0);
  g.runner().keyBack();
  Bot late(g, 4);
  EXPECT_FALSE(late.playToEnd());
  EXPECT_EQ(g.patient(), nullptr);
}
