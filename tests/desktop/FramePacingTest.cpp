#include <gtest/gtest.h>

#include "engine/backends/sdl/FramePacing.h"

namespace {

// A second of steps at 1/60 s, each `lateBy` seconds late (alternating with on time): how
// many are drawn on a display of each rate.
TEST(DrawPacer, NoMoreFramesAreDrawnThanTheDisplayShows) {
  struct Case {
    int hz;
    double lateBy;
    int drawn;
  };
  const Case cases[] = {
      {60, 0, 60},     {60, 0.004, 60}, {0, 0, 60},  // unknown: as 60 Hz
      {144, 0, 60},    {30, 0, 30},     {30, 0.004, 30},
      {50, 0, 50},     {24, 0, 24},
  };
  for (const Case& c : cases) {
    fw::DrawPacer pacer;
    pacer.setDisplayHz(c.hz);
    int drawn = 0;
    for (int step = 0; step < 60; ++step) {
      const double t = 10.0 + step / 60.0 + (step % 2 == 1 ? c.lateBy : 0);
      if (pacer.due(t)) ++drawn;
    }
    EXPECT_EQ(drawn, c.drawn) << c.hz << " Hz, steps late by " << c.lateBy;
  }
}

TEST(DrawPacer, AfterAStallOrAPauseTheNextStepDraws) {
  fw::DrawPacer pacer;
  pacer.setDisplayHz(30);
  EXPECT_TRUE(pacer.due(1.0));
  EXPECT_FALSE(pacer.due(1.0 + 1 / 60.0));
  // A long stall: the beat starts again from there, not racing to catch up.
  EXPECT_TRUE(pacer.due(5.0));
  EXPECT_FALSE(pacer.due(5.0 + 1 / 60.0));
  EXPECT_TRUE(pacer.due(5.0 + 2 / 60.0));
  pacer.restart();
  EXPECT_TRUE(pacer.due(5.0 + 2.5 / 60.0));
}

}  // namespace
